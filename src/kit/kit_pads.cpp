// Gamepads through SDL's game-controller layer. Every controller that is
// plugged in reports its buttons raw (several controllers act as one); the
// game maps them to its keys, by default as the table below.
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

// The default game key of each pad button (SDL's numbering).
constexpr int kDefaultKeys[KIT_PAD_BUTTON_COUNT] = {
    KEY_Z,      // A
    KEY_X,      // B
    KEY_A,      // X
    KEY_S,      // Y
    KEY_C,      // Back
    0,          // Guide
    KEY_SPACE,  // Start
    0, 0,       // the sticks pressed in
    KEY_A,      // left shoulder
    KEY_S,      // right shoulder
    KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT,
};
constexpr const char* kButtonNames[KIT_PAD_BUTTON_COUNT] = {
    "A", "B", "X", "Y", "Back", "Guide", "Start", "LS", "RS", "LB", "RB", "Up", "Down", "Left", "Right",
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

uint32_t pads_read_buttons() {
    if (!pads_started || pads.empty()) return 0;
    SDL_GameControllerUpdate();
    uint32_t held = 0;
    for (SDL_GameController* pad : pads) {
        for (int button = 0; button < KIT_PAD_BUTTON_COUNT; ++button)
            if (SDL_GameControllerGetButton(pad, SDL_GameControllerButton(button))) held |= 1u << button;
        int x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
        int y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
        if (x <= -kStickDeadZone) held |= 1u << KIT_PAD_LEFT;
        if (x >= kStickDeadZone) held |= 1u << KIT_PAD_RIGHT;
        if (y <= -kStickDeadZone) held |= 1u << KIT_PAD_UP;
        if (y >= kStickDeadZone) held |= 1u << KIT_PAD_DOWN;
    }
    return held;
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

int kit_pad_default_key(int button) {
    return button >= 0 && button < KIT_PAD_BUTTON_COUNT ? kDefaultKeys[button] : 0;
}

const char* kit_pad_button_name(int button) {
    return button >= 0 && button < KIT_PAD_BUTTON_COUNT ? kButtonNames[button] : "";
}

int kit_pad_button_from_name(const char* name) {
    if (!name) return -1;
    for (int button = 0; button < KIT_PAD_BUTTON_COUNT; ++button)
        if (SDL_strcasecmp(name, kButtonNames[button]) == 0) return button;
    return -1;
}
