// libFuzzer target for the settings file. The input is settings.ini, read
// by the game's own reader at start-up and handed to the kit. Whatever it
// holds, the settings taken must lie in their ranges, and writing them out
// and reading that text back must give the same settings without a single
// complaint (the file the game writes is always one it reads cleanly).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/settings.h"
#include "fuzz_game.h"
#include "kit/kit.h"
#include "kit/sim.h"

namespace {

bool same_bindings(const std::vector<KeyBinding>& a, const std::vector<KeyBinding>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].game_key != b[i].game_key || a[i].keyboard_keys != b[i].keyboard_keys) return false;
    return true;
}

void check_ranges(const GameSettings& settings) {
    if (settings.music_volume < 0 || settings.music_volume > 100) std::abort();
    if (settings.effects_volume < 0 || settings.effects_volume > 100) std::abort();
    if (settings.scaling < SCALING_AUTO || settings.scaling > SCALING_SMOOTH) std::abort();
    for (size_t i = 0; i < settings.key_bindings.size(); ++i) {
        const KeyBinding& binding = settings.key_bindings[i];
        if (!game_key_name(binding.game_key)) std::abort();
        if (binding.keyboard_keys.empty() || binding.keyboard_keys.size() > 8) std::abort();
        for (size_t j = 0; j < i; ++j)
            if (settings.key_bindings[j].game_key == binding.game_key) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = false;
    if (!started) {
        fuzz_game_dir(false);
        kit_sim_enable();
        if (kit_startup() != 0) std::abort();
        std::atexit(kit_shutdown);
        started = true;
    }
    fuzz_write_file(settings_path(), data, size);
    load_settings();
    check_ranges(game_settings);
    apply_settings_to_kit();
    int music = -1, effects = -1;
    kit_master_volumes(&music, &effects);
    if (music != game_settings.music_volume || effects != game_settings.effects_volume) std::abort();

    const std::string written = format_settings(game_settings);
    GameSettings reread;
    std::vector<std::string> problems;
    parse_settings(written.data(), written.size(), reread, problems);
    if (!problems.empty() || reread.fullscreen != game_settings.fullscreen ||
        reread.scaling != game_settings.scaling || reread.music_volume != game_settings.music_volume ||
        reread.effects_volume != game_settings.effects_volume ||
        reread.show_frame_rate != game_settings.show_frame_rate ||
        !same_bindings(reread.key_bindings, game_settings.key_bindings))
        std::abort();
    return 0;
}
