// Start-up, the one main loop pass, its pacing, and shut-down.
#include "shell/main_loop.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/assets.h"
#include "core/failure_notice.h"
#include "core/game_mode.h"
#include "core/game_places.h"
#include "core/save_record.h"
#include "core/settings.h"
#include "core/shared_state.h"
#include "editor/editor_screen.h"
#include "frontend/frontend_screens.h"
#include "play/play_screen.h"
#ifdef __EMSCRIPTEN__
#include "frontend/frontend_draw.h"
#include "frontend/frontend_state.h"
#endif
#include "kit/keys.h"
#include "kit/kit.h"
#include "kit/sim.h"
#include "replay/replay.h"
#include "shell/screens.h"
#include "shell/watch_return.h"
#include "stage/stage_sets.h"

namespace {

constexpr int kFrameBudgetMs = 25;
constexpr int kSampleIntervalMs = 1000;

// Frame timing, local to the loop. Passes follow a schedule of deadlines
// 25 ms apart rather than sleeping 25 ms from each pass start: showing a
// frame waits for the display's retrace, and on a 60 Hz display that wait
// would otherwise stretch every pass to 33 ms. Measured against the
// schedule, the time a frame's showing spends waiting is taken from the
// next pass's sleep.
int pass_start_ms = 0;
int pass_deadline_ms = 0;
bool deadline_set = false;
int last_sample_ms = 0;
int passes_at_last_sample = 0;
bool sampled_once = false;
double sampled_rate = 1000.0 / 16;
int passes_run = 0;

// The system's keys (kit_read_system_keys): how many passes each has been
// down on the devices, like key_hold for the game's keys. A replay never
// changes them.
int32_t system_key_hold[256];

void update_system_key_hold() {
    char keys[256];
    kit_read_system_keys(keys);
    for (int code = 0; code < 256; ++code) system_key_hold[code] = keys[code] ? system_key_hold[code] + 1 : 0;
}

// A system key pressed while the player watches a replay or the demo ends
// the watch, as any key does, besides doing what it does.
void end_watch_on_a_system_key() {
    if (!replay_playing() || replay_watch_kind() == WATCH_HEADLESS) return;
    for (int32_t held : system_key_hold)
        if (held == 1) {
            stop_replay();
            return;
        }
}

// When the pass's pacing ends: its deadline, or now when the pass ran past
// it.
int pacing_end_ms() {
    int now = kit_now_ms();
    return ms_since(pass_start_ms, now) <= ms_since(pass_start_ms, pass_deadline_ms) ? pass_deadline_ms : now;
}

// The deadline of the pass that starts now: 25 ms after the last one, or
// 25 ms from now when the loop is not on schedule (first pass, or a pass
// held up by a dialog, an inactive window or slow work).
void schedule_pass_deadline() {
    // Sums in unsigned arithmetic: the clock's 31 bits wrap after 24.8 days.
    int next = int((unsigned(pass_deadline_ms) + kFrameBudgetMs) & 0x7FFFFFFF);
    int left = ms_since(pass_start_ms, next);
    if (!deadline_set || left == 0 || left > kFrameBudgetMs) next = int((unsigned(pass_start_ms) + kFrameBudgetMs) & 0x7FFFFFFF);
    pass_deadline_ms = next;
    deadline_set = true;
}

// Once a second: passes run since the last sample over the time between
// the two samples. A sample is taken at the time the pass's pacing ends
// (pacing_end_ms), so the span covers whole passes, presents included, and
// the pass that takes it shows it.
void sample_frame_rate() {
    int now = pacing_end_ms();
    int since = ms_since(last_sample_ms, now);
    if (since < kSampleIntervalMs) return;
    int passes = passes_run + 1 - passes_at_last_sample;
    if (sampled_once && since > 0) {
        sampled_rate = 1000.0 * passes / since;
    } else {
        // No earlier sample to measure from: the length of this pass.
        int pass_ms = ms_since(pass_start_ms, now);
        sampled_rate = 1000.0 / (pass_ms > 0 ? pass_ms : 1);
    }
    sampled_once = true;
    last_sample_ms = now;
    passes_at_last_sample = passes_run + 1;
}

// Volume read-out: passes it stays on screen after a volume key.
constexpr int kVolumeReadOutPasses = 40;
constexpr int kVolumeStep = 10;
// The field of the play screen and the target game, walls included: the
// pointer is hidden over it.
constexpr int kFieldRight = 800;

int window_override = -1;  // --fullscreen (1) or --windowed (0) for this run
int volume_read_out_passes = 0;
bool volume_read_out_music = true;

// An unknown option keeps the kit's default size.
void apply_window_scale(int option) {
    if (const double scale = window_scale_of_option(option); scale > 0) kit_set_window_scale(scale, -1);
}

// The player's choice is kept for the next start, also when this run
// started with --fullscreen or --windowed.
void toggle_fullscreen() {
    bool before = kit_fullscreen();
    kit_set_fullscreen(!before);
    if (kit_fullscreen() == before) return;  // the display refused
    game_settings.fullscreen = kit_fullscreen();
    save_settings();
}

// F11 or Alt+Return (the system's Return: the kit keeps the Return of
// Alt+Return from the game, so it is no decide for the screen).
void handle_window_keys() {
    if (system_key_hold[KEY_RETURN] == 1 || system_key_hold[KEY_F11] == 1) toggle_fullscreen();
}

void handle_volume_keys() {
    static const struct VolumeKey {
        int key;
        int* volume;
        int step;
        bool music;
    } keys[] = {
        {KEY_F7, &game_settings.music_volume, -kVolumeStep, true},
        {KEY_F8, &game_settings.music_volume, kVolumeStep, true},
        {KEY_F9, &game_settings.effects_volume, -kVolumeStep, false},
        {KEY_F10, &game_settings.effects_volume, kVolumeStep, false},
    };
    for (const VolumeKey& key : keys) {
        if (system_key_hold[key.key] != 1) continue;
        int volume = *key.volume + key.step;
        *key.volume = volume < 0 ? 0 : volume > 100 ? 100 : volume;
        kit_set_master_volumes(game_settings.music_volume, game_settings.effects_volume);
        save_settings();
        volume_read_out_passes = kVolumeReadOutPasses;
        volume_read_out_music = key.music;
    }
}

void draw_volume_read_out() {
    if (volume_read_out_passes <= 0) return;
    --volume_read_out_passes;
    draw_volume_read_out_panel(volume_read_out_music,
                               volume_read_out_music ? game_settings.music_volume : game_settings.effects_volume);
}

// Whether the last quit stored everything it had to store.
bool quit_saved = true;

// Quitting keeps the session's records: when the record in memory is not
// what the file holds, it is written (atomically, like the save entry),
// and so are the kept replays. A failed write is told on stderr, the
// program ends all the same, and its exit status says so.
bool end_program() {
    stop_replay();  // a replay or the demo puts back what it changed first
    bool saved = true;
    const bool record_changed = save_record_differs_from_file();
    if (record_changed) saved = write_save_record();  // a failure says so in one line
    const bool replays_pending = kept_replays_pending();
    quit_saved = write_kept_replays() && saved;
    // Something was stored: the last picture says so before the window goes.
    if (quit_saved && (record_changed || replays_pending)) {
        draw_saved_notice_now();
        kit_present();
        if (!kit_sim_enabled()) kit_sleep(300);  // long enough to be read
    }
    return false;
}

// A picture that did not load would leave the screen black: say why, once.
// With the pack in use, a damaged one is told as damaged, naming the first
// bad entry the game loads. (Headless runs such as the autoplayer's start
// without any pictures on purpose: only a damaged pack is told there.)
void report_unloaded_pictures(const std::string& first_unloaded) {
    constexpr const char* kPack = "image.pack";
    const bool loose = kit_is_dir("image");
    if (loose || !kit_is_file(kPack)) {
        if (kit_sim_enabled()) return;
        if (loose)
            std::fprintf(stderr, "vrexion: the game's picture %s cannot be loaded\n",
                         kit_native_path(first_unloaded.c_str()).c_str());
        else
            std::fprintf(stderr,
                         "vrexion: the game's pictures and sounds are missing: neither image/ nor image.pack in %s\n",
                         startup_directory);
        return;
    }
    std::vector<std::string> files;
    std::string error;
    std::string line;
    if (!kit_list_archive(kPack, files, error)) {
        line = "is damaged (" + error + ")";
    } else {
        // The catalogue's paths start with the archive's folder, "image\\".
        const std::string inside = first_unloaded.substr(first_unloaded.find('\\') + 1);
        const bool listed = std::find(files.begin(), files.end(), inside) != files.end();
        const std::string shown = kit_native_path(inside.c_str());
        line = listed ? "is damaged: its entry " + shown + " cannot be read" : "lacks the entry " + shown;
    }
    std::fprintf(stderr, "vrexion: the game's pictures cannot be loaded: %s %s\n", kPack, line.c_str());
    show_failure_notice(("image.pack " + line).c_str());
}

// The window lost its focus: a stage being played pauses as if Space had
// been pressed, in the pass's input (so a recorded run holds it too).
void pause_play_on_focus_loss() {
    if (!kit_take_focus_lost()) return;
    if (game_mode != MODE_PLAY || replay_playing() || !play_pause_would_take()) return;
    if (key_hold[KEY_SPACE] != 0) return;  // held: a press now would not count
    KitInput input = kit_input();
    input.keys[KEY_SPACE] = 1;
    kit_replace_input(input);
}

// Escape quits at once after writing the records, but for the editor
// holding unsaved changes, which asks first; a test play of such a stage
// ends first and goes back to the editor, so that the stage is not lost.
bool escape_quits() {
    if (system_key_hold[KEY_ESCAPE] == 0) return false;
    if (play_is_editor_test() && editor_test_play_holds_quit()) {
        leave_editor_test_play();
        return false;
    }
    return !(game_mode == MODE_EDITOR && editor_holds_quit());
}

#ifdef __EMSCRIPTEN__
// A page has no program to end: Escape keeps the records as quitting
// does on the desktop and goes back to the title, as the main menu does.
void keep_records_and_return_to_title() {
    stop_replay();
    if (shell_keep_records()) show_saved_notice();
    kit_stop_music();
    title_alpha = 0;
    menu_fade_level = 0;
    title_step = 0;
    enter_screen(MODE_TITLE);
    set_brightness_level(255);
}
#endif

}  // namespace

void shell_set_window_override(int fullscreen) { window_override = fullscreen; }

bool shell_keep_records() {
    // A watched replay changes records in memory that its end puts back:
    // those are not the player's, and the watch's end comes back here.
    if (replay_playing()) return false;
    const bool record_changed = save_record_differs_from_file();
    const bool replays_pending = kept_replays_pending();
    const bool saved = !record_changed || write_save_record();
    return write_kept_replays() && saved && (record_changed || replays_pending);
}

bool shell_settle_places(const char* data_option) {
    GamePlaces places;
    std::string error;
    if (!resolve_game_places(data_option, places, error)) {
        std::fprintf(stderr, "vrexion: %s\n", error.c_str());
        return false;
    }
    if (!places.data_dir.empty() && !kit_set_current_dir(places.data_dir.c_str())) {
        std::fprintf(stderr, "vrexion: cannot enter the data folder %s\n", places.data_dir.c_str());
        return false;
    }
    set_save_record_folder(places.user_dir.c_str());
    use_game_places(places);
    return true;
}

bool shell_startup() {
    deadline_set = false;
    std::memset(system_key_hold, 0, sizeof system_key_hold);
    sampled_once = false;
    sampled_rate = 1000.0 / 16;
    last_sample_ms = 0;
    passes_at_last_sample = passes_run;
    register_watch_return_to_screens();
    quit_saved = true;
    claim_save_record_folder();
    // What writes killed by a crash or a power cut left behind.
    kit_remove_write_leftovers(save_record_file());
    kit_remove_write_leftovers(settings_path().c_str());
    kit_remove_write_leftovers_in(kept_replay_folder().c_str(), ".vrxr");
    kit_remove_write_leftovers_in(set_progress_folder().c_str(), ".vsp");
    read_save_record();
    apply_record_defaults();
    mark_save_record_stored();
    kit_set_screen_mode(1024, 768, 32, 60);
    apply_window_scale(save_record.window_size_option);
    kit_set_window_mode(1);
    load_settings();
    kit_set_fullscreen(window_override >= 0 ? window_override == 1 : game_settings.fullscreen);
    apply_settings_to_kit();
    volume_read_out_passes = 0;
    kit_set_window_resizable(1, 1);
    kit_set_window_title("Vrexion Ver 1.1");
    kit_set_app_id(VREXION_APP_ID);
    kit_set_log_output(0);
    kit_set_window_icon(kWindowIconResource);
    if (kit_startup() == -1) return false;
    if (kit_set_draw_target(-2) != 0) return false;
    // The kit said so on stderr; the player sees it too.
    if (kit_sound_device_missing()) show_failure_notice("No sound device: playing without sound");
    kit_set_archive_extension("pack");
    const std::string folder = kit_folder_of(settings_path().c_str());
    kit_add_controller_mapping_file((folder + "gamecontrollerdb.txt").c_str());
    const std::string unloaded = load_asset_catalogue();
    enter_screen(MODE_BOOT_LOGO);
    if (!kit_get_current_dir(startup_directory, sizeof startup_directory)) startup_directory[0] = '\0';
    if (!unloaded.empty()) report_unloaded_pictures(unloaded);
    return true;
}

bool shell_pass() {
    if (kit_message_pump() != 0) return end_program();
    kit_clear_screen();
    kit_take_input();
    update_system_key_hold();
    end_watch_on_a_system_key();
    pause_play_on_focus_loss();
    replay_before_pass();
    update_key_hold_counters(key_hold);
#ifdef __EMSCRIPTEN__
    if (system_key_hold[KEY_ESCAPE] == 1 && escape_quits()) keep_records_and_return_to_title();
#else
    if (escape_quits()) return end_program();
#endif
    pass_start_ms = kit_now_ms();
    schedule_pass_deadline();
    handle_window_keys();
    handle_volume_keys();

    run_current_screen();
    replay_after_pass();
    if (editor_take_quit_confirmed()) {
#ifdef __EMSCRIPTEN__
        keep_records_and_return_to_title();
#else
        return end_program();
#endif
    }

    if (game_mode == MODE_PLAY || game_mode == MODE_TARGET_GAME)
        kit_hide_pointer_over(0, 0, kFieldRight, 768);
    else
        kit_hide_pointer_over(0, 0, 0, 0);

    if (save_record.hidden_switch_field == kHiddenSwitchValue) save_record.ball_stock = 99999999;
    if (key_hold[KEY_F1] == 1 && key_hold[KEY_F12] == 1)
        for (int32_t& flag : save_record.stage_unlock_flags) flag = 1;

    sample_frame_rate();
    if (system_key_hold[KEY_F5] == 1) take_screenshot();
    draw_failure_notice();

    kit_draw_image(5, 5, img_effect[37], 1);
    if (game_settings.show_frame_rate) kit_draw_text(954, 748, kit_rgb(255, 0, 0), "%.1fFPS", shell_frame_rate());
    draw_volume_read_out();
    kit_present();
    ++passes_run;
    return true;
}

void shell_pace() {
    int elapsed = ms_since(pass_start_ms, kit_now_ms());
    int budget = ms_since(pass_start_ms, pass_deadline_ms);
    if (elapsed <= budget) kit_sleep(budget - elapsed);
}

bool shell_pass_paced() {
    if (!shell_pass()) return false;
    shell_pace();
    return true;
}

void shell_shutdown() {
    kit_shutdown();
    release_save_record_folder();
}

bool shell_quit_saved() { return quit_saved; }

int shell_pass_count() { return passes_run; }

int ms_since(int start_ms, int now_ms) { return (now_ms - start_ms) & 0x7FFFFFFF; }

double shell_frame_rate() { return sampled_rate; }

void take_screenshot() {
    fill_file_dialog_settings(nullptr);
    static const KitFileFilter filter[] = {{"BMP形式{*.bmp}", "*.bmp"}};
    std::snprintf(file_dialog_settings.default_extension, sizeof file_dialog_settings.default_extension, "bmp");
    std::string start_folder = file_dialog_settings.file_name[0] ? "" : first_screenshot_dialog_folder();
    int chosen = kit_file_dialog(KIT_DIALOG_SAVE, filter, 1, file_dialog_settings.default_extension,
                                 file_dialog_settings.file_name, sizeof file_dialog_settings.file_name,
                                 "Save screenshot", start_folder.c_str());
    kit_set_current_dir(startup_directory);
    if (chosen && kit_save_screenshot(0, 0, 1024, 768, file_dialog_settings.file_name) != 0)
        report_write_failure("the screenshot", file_dialog_settings.file_name, errno);
}
