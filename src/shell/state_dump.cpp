// The script runner's `dump`: the state as the program holds it, as JSON:
// the rooms' dumped fields, then what each room adds beside them.
#include "shell/state_dump.h"

#include <string>

#include <nlohmann/json.hpp>

#include "core/failure_notice.h"
#include "core/game_mode.h"
#include "core/save_fields.h"
#include "editor/editor_screen.h"
#include "frontend/frontend_screens.h"
#include "kit/kit.h"
#include "kit/sim.h"
#include "modes/modes_screens.h"
#include "play/play_screen.h"
#include "shell/main_loop.h"
#include "shell/state_tables.h"

// Builds one JSON object in a fixed order: shell counters, window and sound settings, the error
// line (present only on the two error screens), draw brightness, music, the save fields, each room
// table's fields, and finally each room's own hook. The hooks run after the tables, so a hook that
// writes a key a table already wrote replaces it.
bool write_state_dump(const char* path) {
    nlohmann::json root;
    root["pass"] = shell_pass_count();
    root["frame_rate"] = shell_frame_rate();
    int music_volume = 0, effects_volume = 0;
    kit_master_volumes(&music_volume, &effects_volume);
    root["window"] = {{"fullscreen", kit_fullscreen()}, {"pointer_hidden", kit_pointer_hidden()},
                      {"music_volume", music_volume}, {"effects_volume", effects_volume},
                      {"sound_paused", kit_sound_paused()}};
    // The line under the error screens' picture: which file, and why.
    if (game_mode == MODE_DATA_ERROR || game_mode == MODE_EDITOR_ERROR) root["error_screen_text"] = error_screen_text;
    int brightness[3];
    kit_draw_brightness(brightness);
    root["draw_brightness"] = {brightness[0], brightness[1], brightness[2]};
    std::string music = kit_music_path();
    // No music playing (an empty path) is dumped as JSON null rather than as an empty string.
    root["music"] = music.empty() ? nlohmann::json(nullptr) : nlohmann::json(music);

    nlohmann::json save;
    int count = 0;
    const SaveField* fields = save_fields(&count);
    for (int i = 0; i < count; ++i) {
        // A one-element field becomes a plain number; a longer one becomes an array. For example,
        // count 3 gives [first[0], first[1], first[2]].
        if (fields[i].count == 1)
            save[fields[i].name] = *fields[i].first;
        else
            save[fields[i].name] = std::vector<int32_t>(fields[i].first, fields[i].first + fields[i].count);
    }
    root["save"] = save;

    for (const StateTable& table : room_state_tables()) dump_state_fields(table, root);
    dump_play(root);
    dump_frontend(root);
    dump_editor(root);
    dump_modes(root);

    // The dump ends with a newline and goes through the atomic write, whose result is the return
    // value.
    const std::string text = root.dump() + '\n';
    return kit_write_file_atomic(path, text.data(), text.size());
}
