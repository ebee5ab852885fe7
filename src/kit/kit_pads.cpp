// Gamepads through SDL's game-controller layer. Every controller that is
// plugged in presses the game's own keys, so the game reads them as the
// keyboard; several controllers act as one.
#include <SDL.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/keys.h"
#include "kit/kit.h"
#include "kit/kit_internal.h"

namespace kit {
namespace {

bool pads_started = false;
std::vector<SDL_GameController*> pads;

// About a third of the stick's travel before it counts as an arrow.
constexpr int kStickDeadZone = 32767 / 3;
// A mapping file larger than this is no mapping file.
constexpr size_t kMaxMappingFileBytes = size_t(4) << 20;

struct ButtonKey {
    SDL_GameControllerButton button;
    int key;
};
constexpr ButtonKey kButtonKeys[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, KEY_UP},       {SDL_CONTROLLER_BUTTON_DPAD_DOWN, KEY_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KEY_LEFT},   {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KEY_RIGHT},
    {SDL_CONTROLLER_BUTTON_A, KEY_Z},              {SDL_CONTROLLER_BUTTON_B, KEY_X},
    {SDL_CONTROLLER_BUTTON_X, KEY_A},              {SDL_CONTROLLER_BUTTON_Y, KEY_S},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, KEY_A},   {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, KEY_S},
    {SDL_CONTROLLER_BUTTON_START, KEY_SPACE},      {SDL_CONTROLLER_BUTTON_BACK, KEY_C},
};

bool is_open(SDL_JoystickID id) {
    for (SDL_GameController* pad : pads)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) return true;
    return false;
}

}  // namespace

int add_controller_mappings(const std::string& text, const std::string& source) {
    int rejected = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (SDL_GameControllerAddMapping(line.c_str()) < 0) ++rejected;
    }
    if (rejected > 0)
        warn_once("mapping:" + source, "vrexion: " + std::to_string(rejected) + " controller mapping(s) in " + source +
                                           " rejected and ignored: " + SDL_GetError());
    return rejected;
}

bool pads_startup() {
    if (pads_started) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        warn_once("pads", std::string("vrexion: no gamepads: ") + SDL_GetError());
        return false;
    }
    pads_started = true;
    // SDL reads the variable itself but drops bad lines silently.
    if (const char* config = SDL_getenv("SDL_GAMECONTROLLERCONFIG"))
        add_controller_mappings(config, "SDL_GAMECONTROLLERCONFIG");
    pads_rescan();
    return true;
}

void pads_shutdown() {
    for (SDL_GameController* pad : pads) SDL_GameControllerClose(pad);
    pads.clear();
    if (pads_started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    pads_started = false;
}

void pads_rescan() {
    if (!pads_started) return;
    // Unplugged controllers go; newly plugged ones are opened.
    for (size_t i = 0; i < pads.size();) {
        if (SDL_GameControllerGetAttached(pads[i])) {
            ++i;
            continue;
        }
        SDL_GameControllerClose(pads[i]);
        pads.erase(pads.begin() + long(i));
    }
    int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        if (!SDL_IsGameController(index) || is_open(SDL_JoystickGetDeviceInstanceID(index))) continue;
        if (SDL_GameController* pad = SDL_GameControllerOpen(index)) pads.push_back(pad);
    }
}

int pads_open_count() { return int(pads.size()); }

void pads_read(char keys[256]) {
    if (!pads_started || pads.empty()) return;
    SDL_GameControllerUpdate();
    for (SDL_GameController* pad : pads) {
        for (const ButtonKey& entry : kButtonKeys)
            if (SDL_GameControllerGetButton(pad, entry.button)) keys[entry.key] = 1;
        int x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
        int y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
        if (x <= -kStickDeadZone) keys[KEY_LEFT] = 1;
        if (x >= kStickDeadZone) keys[KEY_RIGHT] = 1;
        if (y <= -kStickDeadZone) keys[KEY_UP] = 1;
        if (y >= kStickDeadZone) keys[KEY_DOWN] = 1;
    }
}

}  // namespace kit

using namespace kit;

void kit_add_controller_mapping_file(const char* path) {
    if (!path || !pads_started) return;
    std::vector<uint8_t> bytes;
    if (!kit_read_file(path, bytes, kMaxMappingFileBytes)) {
        // No mapping file (or none that can be read): SDL's own database.
        if (errno == EFBIG)
            warn_once(std::string("mapping-size:") + path, std::string("vrexion: ") + path + " is too large; ignored");
        return;
    }
    add_controller_mappings(std::string(bytes.begin(), bytes.end()), path);
    pads_rescan();
}
