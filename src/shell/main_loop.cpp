// Start-up, the one main loop pass, and shut-down.
#include "shell/main_loop.h"

#include <cstdio>

#include "core/assets.h"
#include "core/game_mode.h"
#include "core/save_record.h"
#include "core/shared_state.h"
#include "kit/keys.h"
#include "kit/kit.h"
#include "play/replay.h"
#include "shell/screens.h"

namespace {

constexpr int kFrameBudgetMs = 25;
constexpr int kSampleIntervalMs = 1000;

// Frame timing, local to the loop.
int pass_start_ms = 0;
int last_sample_ms = 0;
int sampled_pass_ms = 16;
int passes_run = 0;

void apply_window_scale(int option) {
    switch (option) {
        case 2: kit_set_window_scale(0.625, -1); break;
        case 1: kit_set_window_scale(0.78125, -1); break;
        case 0: kit_set_window_scale(1.0, -1); break;
        default: break;  // the kit's default size
    }
}

}  // namespace

bool shell_startup() {
    read_save_record();
    apply_record_defaults();
    kit_set_screen_mode(1024, 768, 32, 60);
    apply_window_scale(save_record.window_size_option);
    kit_set_window_mode(1);
    kit_set_window_resizable(1, 1);
    kit_set_window_title("Vrexion Ver 1.1");
    kit_set_log_output(0);
    kit_set_window_icon(101);
    if (kit_startup() == -1) return false;
    if (kit_set_draw_target(-2) != 0) return false;
    kit_set_archive_extension("pack");
    load_asset_catalogue();
    enter_screen(MODE_BOOT_LOGO);
    if (!kit_get_current_dir(startup_directory, sizeof startup_directory)) startup_directory[0] = '\0';
    return true;
}

bool shell_pass() {
    if (kit_message_pump() != 0) return false;
    kit_clear_screen();
    kit_take_input();
    replay_before_pass();
    update_key_hold_counters(key_hold);
    if (key_hold[KEY_ESCAPE] != 0) return false;
    pass_start_ms = kit_now_ms();

    run_current_screen();
    replay_after_pass();

    if (save_record.hidden_switch_field == kHiddenSwitchValue) save_record.ball_stock = 99999999;
    if (key_hold[KEY_F1] == 1 && key_hold[KEY_F12] == 1)
        for (int32_t& flag : save_record.stage_unlock_flags) flag = 1;

    int elapsed = ms_since(pass_start_ms, kit_now_ms());
    if (elapsed <= kFrameBudgetMs) kit_sleep(kFrameBudgetMs - elapsed);

    int now = kit_now_ms();
    if (ms_since(last_sample_ms, now) >= kSampleIntervalMs) {
        last_sample_ms = now;
        sampled_pass_ms = ms_since(pass_start_ms, now);
    }
    if (key_hold[KEY_F5] == 1) take_screenshot();

    kit_draw_image(5, 5, img_effect[37], 1);
    kit_draw_text(954, 748, kit_rgb(255, 0, 0), "%.1fFPS", shell_frame_rate());
    kit_present();
    ++passes_run;
    return true;
}

void shell_shutdown() { kit_shutdown(); }

int shell_pass_count() { return passes_run; }

int ms_since(int start_ms, int now_ms) { return (now_ms - start_ms) & 0x7FFFFFFF; }

double shell_frame_rate() { return 1000.0 / sampled_pass_ms; }

void take_screenshot() {
    fill_file_dialog_settings(nullptr);
    static const KitFileFilter filter[] = {{"BMP形式{*.bmp}", "*.bmp"}};
    std::snprintf(file_dialog_settings.default_extension, sizeof file_dialog_settings.default_extension, "bmp");
    int chosen = kit_file_dialog(KIT_DIALOG_SAVE, filter, 1, file_dialog_settings.default_extension,
                                 file_dialog_settings.file_name, sizeof file_dialog_settings.file_name);
    kit_set_current_dir(startup_directory);
    if (chosen) kit_save_screenshot(0, 0, 1024, 768, file_dialog_settings.file_name);
}
