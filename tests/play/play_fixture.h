// A clean play state for rule tests: empty built-in stage, no drawing,
// seeded kit random generator, bar at 400 with half-width 45.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "core/game_mode.h"
#include "core/save_record.h"
#include "core/shared_state.h"
#include "kit/kit.h"
#include "kit/sim.h"
#include "play/ball_table.h"
#include "play/blocks.h"
#include "play/grid_tables.h"
#include "play/hit_test.h"
#include "play/missile.h"
#include "play/play_run.h"
#include "play/play_screen.h"
#include "play/play_state.h"
#include "stage/stage_record.h"

class PlayRules : public ::testing::Test {
protected:
    void SetUp() override {
        kit_sim_enable();
        kit_sim_seed(7);
        for (int code = 0; code < 256; ++code) kit_sim_set_key(code, false);
        kit_sim_set_mouse(0, 0);
        std::memset(&stage_record, 0, sizeof stage_record);
        stage_record.stage_kind = kBuiltinStageKind;
        std::memset(&save_record, 0, sizeof save_record);
        save_record.ball_stock = 11;
        std::memset(key_hold, 0, sizeof key_hold);
        game_mode = MODE_PLAY;
        fade_level = 255;
        stage_source = SOURCE_BUILTIN;
        stage_index = 0;
        play_drawing = false;
        reset_play_for_stage_start();
        stage_step = 2;
        power_timer = 0;
        barrier_flash_level = 0;
        ball_speed = 1;
        bar_centre = 400;
        bar_half_width = target_half_width = 45;
        control_mode = 0;
        last_mouse_x = 0;
        tick_request = false;
    }

    // Puts a ball into `slot` and makes it the current ball.
    static BallSlot& put_ball(int slot, float x, float y, int direction) {
        BallSlot& ball = ball_table[slot];
        ball = {1, x, y, direction};
        balls_in_play += 1;
        current_ball = slot;
        return ball;
    }
    static int32_t& cell(int column, int row) { return stage_record.cell_grid[cell_index(column, row)]; }
    // Corner of a cell on screen.
    static float cell_x(int column) { return float(32 + 32 * column); }
    static float cell_y(int row) { return float(32 + 32 * row); }
    // Hit test of the first pass for the current ball, then its effect.
    static int hit_and_apply() {
        int result = hit_test(HIT_FIRST_PASS);
        apply_hit(result);
        return result;
    }
};
