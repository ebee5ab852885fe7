// The missile strike: launch at the screen centre, charge with growth and
// pulse, flight toward the target, 9 x 9 blast with a white flash.
#include <cmath>

#include "core/assets.h"
#include "kit/kit.h"
#include "play/blocks.h"
#include "play/grid_tables.h"
#include "play/missile.h"
#include "play/play_run.h"
#include "stage/stage_record.h"

// A frame that finds MISSILE_LAUNCH starts the run. After that, each running frame moves it
// through charge, flight and flash, and back to idle.
int32_t missile_state = MISSILE_IDLE;
int32_t missile_target_column = 0;
int32_t missile_target_row = 0;
float missile_x = 512.0f, missile_y = 384.0f;
float missile_bob_offset = 0.0f;
// Scales are percentages; 100 draws the pictures at their own size.
float missile_scale1 = 0.0f, missile_scale2 = 0.0f;
int32_t missile_spin = 0;
float missile_pulse_angle = 0.0f, missile_bob_angle = 0.0f;
float missile_heading = 0.0f;
int32_t missile_hold = 0;
int32_t missile_flash_level = 0;

namespace {

constexpr float kPi = 3.1415927f;
float radians(float degrees) { return degrees * kPi / 180.0f; }

void draw_missile() {
    float y = missile_y + missile_bob_offset;
    double spin = double(radians(float(missile_spin)));
    // Two layers share scale1 and the spin. The third uses scale2 and turns the other way.
    kit_draw_image_rotated(missile_x, y, double(missile_scale1 * 0.01f), spin, img_effect[26], 1, 0);
    kit_draw_image_rotated(missile_x, y, double(missile_scale1 * 0.01f), spin, img_effect[24], 1, 0);
    kit_draw_image_rotated(missile_x, y, double(missile_scale2 * 0.01f), -spin, img_effect[25], 1, 0);
}

void launch() {
    missile_scale1 = missile_scale2 = 0.0f;
    missile_pulse_angle = missile_bob_angle = 0.0f;
    missile_x = 512.0f;
    missile_y = 384.0f;
    missile_spin = 0;
    missile_hold = 0;
    // The target is the centre of its cell (cell origin 32 + 32 * index, plus 16). The heading
    // points from the target to the screen centre, so fly() subtracts its cosine and sine to move
    // toward the target.
    float target_x = float(48 + 32 * missile_target_column), target_y = float(48 + 32 * missile_target_row);
    missile_heading = std::atan2(384.0f - target_y, 512.0f - target_x);
    missile_state = MISSILE_CHARGE;
    play_se(15);
}

// Returns true when the charge is over and the flight starts this frame.
bool charge(bool pulse) {
    // The pulse starts only once growth has ended. scale1 then swings between 70 and 130, and
    // scale2 between 50 and 130.
    if (pulse && missile_hold >= 1) {
        float c = std::cos(radians(missile_pulse_angle));
        missile_scale1 = 30.0f * c + 100.0f;
        missile_scale2 = 40.0f * c + 90.0f;
        missile_pulse_angle += 4.0f;
        missile_bob_angle += 5.0f;
    }
    missile_spin += 2;
    // Growth adds 2 per frame from 0, so scale1 reaches 130 after 65 frames. The hold then counts
    // 100 frames before the flight starts.
    if (missile_scale1 < 130.0f && missile_hold == 0) {
        missile_scale1 += 2.0f;
        missile_scale2 += 2.0f;
        return false;
    }
    missile_hold += 1;
    if (missile_hold < 100) return false;
    missile_hold = 0;
    missile_state = MISSILE_FLIGHT;
    play_se(16);
    return true;
}

// The 9 x 9 square is clipped to the grid, and only cells holding a block (value 1 or more) break,
// each worth 20 points. A corner target covers at most 25 cells, which is 500 points.
void blast() {
    missile_state = MISSILE_FLASH;
    // 270 is drawn clamped to 255, so the white stays opaque for two frames before it fades.
    missile_flash_level = 270;
    play_se(14);
    for (int i = -4; i <= 4; ++i) {
        for (int j = -4; j <= 4; ++j) {
            int column = missile_target_column + i, row = missile_target_row + j;
            if (!in_grid(column, row)) continue;
            int32_t& value = stage_record.cell_grid[cell_index(column, row)];
            if (value < 1) continue;
            value = broken_value(value);
            stage_score += 20;
        }
    }
}

// Returns true when the blast went off this frame.
bool fly() {
    // The spin speeds up as the missile shrinks: scale1 at 100 adds 2 per frame, and at 0 it adds
    // 12.
    missile_spin += 2 - int(missile_scale1 * 0.1f - 10.0f);
    // scale1 shrinks by 2 per frame, so a flight that starts at 100 blasts after 50 frames.
    if (missile_scale1 <= 0.0f) {
        blast();
        return true;
    }
    missile_scale1 -= 2.0f;
    missile_scale2 -= 2.0f;
    int column = int(missile_x - 48.0f) / 32, row = int(missile_y - 48.0f) / 32;
    // The missile stops moving as soon as it reaches the target's column or row, but keeps
    // shrinking where it is.
    if (column == missile_target_column || row == missile_target_row) return false;
    missile_x -= std::cos(missile_heading) * 10.0f;
    missile_y -= std::sin(missile_heading) * 10.0f;
    return false;
}

void flash() {
    if (play_drawing) {
        kit_set_blend_mode(1, missile_flash_level > 255 ? 255 : missile_flash_level);
        kit_draw_box(screen_shake + 32, screen_shake + 32, screen_shake + 800, screen_shake + 768,
                     kit_rgb(255, 255, 255), 1);
        kit_set_blend_mode(0, 0);
    }
    if (missile_flash_level <= 0) {
        missile_state = MISSILE_IDLE;
        return;
    }
    missile_flash_level -= 10;
    // After the step, the level is above 120 for the levels 260 down to 130, which is 14 frames of
    // shake; after that the offset is 0.
    screen_shake = missile_flash_level > 120 ? kit_random(60) - 30 : 0;
}

}  // namespace

void update_and_draw_missile() {
    // Drawing comes before the phase check, so the missile still shows while play is not running.
    // Its state changes only in the running phase.
    if (missile_state >= MISSILE_CHARGE && play_drawing) draw_missile();
    if (play_phase != PHASE_RUNNING) return;
    missile_bob_offset = std::cos(radians(missile_bob_angle)) * 40.0f;
    bool pulse = true;
    if (missile_state == MISSILE_LAUNCH) {
        launch();
        pulse = false;  // the launch frame already grows, without pulsing
    }
    // A step that ends its state falls through, so the next state's step runs in the same frame:
    // the first flight step right after the charge ends, and the first flash right after the
    // blast.
    if (missile_state == MISSILE_CHARGE && !charge(pulse)) return;
    if (missile_state == MISSILE_FLIGHT && !fly()) return;
    if (missile_state == MISSILE_FLASH) flash();
}
