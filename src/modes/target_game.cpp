// Target game (game mode 6): one ball per level, launched from the bar,
// must touch the central target as many times as its number says. A
// cleared level starts the next with a larger number; a lost ball ends the
// game. Space leaves at any time. The game moves the play screen's balls
// and bar by its own rules inside the play field's walls: its own bar
// limits and target faces.
// Every game is recorded as a replay from the end of its first pass to the
// pass that leaves it.
//
// Two play-screen rules are deliberately not inherited from the last stage
// played: a user stage's free launches (every launch here takes from the
// stock) and the mirror flag's frozen bar (the bar always moves).
#include <algorithm>
#include <cstdint>

#include "core/assets.h"
#include "core/game_mode.h"
#include "core/save_record.h"
#include "core/shared_state.h"
#include "kit/keys.h"
#include "kit/kit.h"
#include "modes/modes_screens.h"
#include "modes/modes_state.h"
#include "modes/play_links.h"
#include "play/ball_table.h"
#include "play/play_replay.h"
#include "play/play_state.h"
#include "replay/replay.h"

namespace {

constexpr int kBarReach = 66;     // the bar catches balls within this of its centre
constexpr int kBarMin = 82;
constexpr int kBarMax = 750;
constexpr int kBarSpeed = 7;
constexpr int kBarDrawY = 757;
constexpr float kLaunchY = 745.0f;
constexpr int kStepsPerFrame = 5;
constexpr int kStockPerLevel = 2;  // one launch: a launch needs a stock above 1
constexpr int kFadeInStep = 10;
constexpr int kClearedFadeStep = 11;
constexpr int kFailedFadeStep = 10;
// The hit counter's digits are drawn at the single-precision 0.45.
constexpr double kHitDigitScale = double(0.45f);

void tick() { kit_play_sound(snd_se[4], KIT_PLAY_ONCE, 1); }

void set_brightness_from_menu_fade() {
    const int level = brightness_of(menu_fade_level);
    kit_set_draw_brightness(level, level, level);
}

bool heading_is(int32_t direction, int a, int b) { return direction == a || direction == b; }

// Turns a ball heading `from_a` or `from_b` to `base` plus a coin. True
// when it turned.
bool turn_quietly(BallSlot& ball, int from_a, int from_b, int base) {
    if (!heading_is(ball.direction, from_a, from_b)) return false;
    ball.direction = base + coin();
    return true;
}

// The same with the bounce sound, as walls and bar do.
bool turn(BallSlot& ball, int from_a, int from_b, int base) {
    if (!turn_quietly(ball, from_a, from_b, base)) return false;
    tick();
    return true;
}

bool inside(float v, float low, float high) { return v >= low && v <= high; }

// The first face band of the target that holds the ball turns it; every
// step spent in a band takes one hit off and sounds once, whether it
// turned or not.
void hit_target(BallSlot& ball) {
    if (inside(ball.x, 382, 482) && inside(ball.y, 312, 318)) {
        turn_quietly(ball, 2, 3, 0) || turn_quietly(ball, 6, 7, 4);
    } else if (inside(ball.x, 382, 482) && inside(ball.y, 418, 424)) {
        turn_quietly(ball, 0, 1, 2) || turn_quietly(ball, 4, 5, 6);
    } else if (inside(ball.x, 376, 382) && inside(ball.y, 318, 418)) {
        turn_quietly(ball, 0, 1, 4) || turn_quietly(ball, 2, 3, 6);
    } else if (inside(ball.x, 482, 488) && inside(ball.y, 318, 418)) {
        turn_quietly(ball, 4, 5, 0) || turn_quietly(ball, 6, 7, 2);
    } else {
        return;
    }
    tick();
    if (hits_left > 0) --hits_left;
}

void step_target_ball(BallSlot& ball) {
    const int heading = ball.direction & 7;
    ball.x += kDirectionDx[heading];
    ball.y += kDirectionDy[heading];
    // Each wall turns the ball once at most; the second test of a wall sees
    // the heading the first one left, as the play screen's walls do.
    if (ball.x <= kLeftWall) {
        turn(ball, 4, 5, 0);
        turn(ball, 6, 7, 2);
    }
    if (ball.x >= kRightWall) {
        turn(ball, 0, 1, 4);
        turn(ball, 2, 3, 6);
    }
    if (ball.y <= kTopWall) {
        turn(ball, 0, 1, 2);
        turn(ball, 4, 5, 6);
    }
    if (ball.y >= kLostLine) {
        ball.active = 0;
        ball.y = -100.0f;
        kit_stop_music();
        kit_play_sound(snd_se[7], KIT_PLAY_ONCE, 1);
        target_state = TARGET_FAILED;
    }
    if (ball.y >= kBarLine && ball.x >= float(bar_centre - kBarReach) && ball.x <= float(bar_centre + kBarReach)) {
        if (kit_key_down(KEY_A)) {
            ball.direction = 4 + coin();
            tick();
        } else if (kit_key_down(KEY_S)) {
            ball.direction = coin();
            tick();
        } else {
            turn(ball, 6, 7, 4);
            turn(ball, 2, 3, 0);
        }
    }
    hit_target(ball);
}

void move_bar(int mouse_x) {
    if (control_mode == 0) {
        if (mouse_x != last_mouse_x) control_mode = 1;
        if (kit_key_down(KEY_LEFT)) bar_centre = std::max(bar_centre - kBarSpeed, kBarMin);
        if (kit_key_down(KEY_RIGHT)) bar_centre = std::min(bar_centre + kBarSpeed, kBarMax);
        last_mouse_x = mouse_x;
    }
    if (control_mode == 1) {
        bar_centre = mouse_x;
        if (kit_key_down(KEY_LEFT) || kit_key_down(KEY_RIGHT)) control_mode = 0;
        bar_centre = std::clamp(bar_centre, kBarMin, kBarMax);
    }
}

void launch(int direction) {
    for (BallSlot& ball : ball_table) {
        if (ball.active) continue;
        if (save_record.ball_stock <= 1) return;
        ball.active = 1;
        ball.x = float(bar_centre);
        ball.y = kLaunchY;
        ball.direction = direction;
        --save_record.ball_stock;
        ++target_balls_launched;
        tick();
        return;
    }
}

void target_play_frame() {
    int mouse_x = 0;
    int mouse_y = 0;
    kit_mouse_position(&mouse_x, &mouse_y);
    if (hits_left < 1) {
        kit_stop_music();
        kit_play_sound(snd_se[6], KIT_PLAY_ONCE, 1);
        hits_left = 0;
        target_state = TARGET_CLEARED;
    }
    for (BallSlot& ball : ball_table) {
        if (!ball.active) continue;
        kit_draw_image_rotated(double(ball.x), double(ball.y), 1.0, 0.0, tile_ball[0], 1);
        for (int step = 0; step < kStepsPerFrame; ++step) step_target_ball(ball);
    }
    move_bar(mouse_x);
    if (key_pressed(KEY_Z)) launch(4);
    if (key_pressed(KEY_X)) launch(0);
}

// (level + 1) x (30 + r1) + r2, r1 drawn first; at most 9999.
int32_t hits_for_level(int32_t level) {
    const int64_t r1 = kit_random(20);
    const int64_t r2 = kit_random(80);
    const int64_t hits = (int64_t(level) + 1) * (30 + r1) + r2;
    return int32_t(std::clamp<int64_t>(hits, 0, kMaxHitsLeft));
}

void draw_four_digits_centred(int32_t value) {
    const int32_t places[4] = {1000, 100, 10, 1};
    for (int k = 0; k < 4; ++k) {
        kit_draw_image_rotated(372 + 40 * k, 368, kHitDigitScale, 0.0, tile_suuzi[digit_at(value, places[k])], 1);
    }
}

void draw_level() {
    const int32_t places[4] = {1000, 100, 10, 1};
    for (int k = 0; k < 4; ++k) kit_draw_image(810 + 50 * k, 200, tile_suuzi2[digit_at(target_level + 1, places[k])], 1);
}

void leave_target_game(int32_t outcome) {
    note_replay_end(REPLAY_TARGET_GAME, ReplayEnd{outcome, target_balls_launched, target_level + 1});
    enter_screen(MODE_EXTRA_SELECT);
    target_state = TARGET_NEW_LEVEL;
    target_level = 0;
    save_record.ball_stock = saved_stock;
}

}  // namespace

void target_game_screen() {
    // A game starts at level 0 with a new level (leaving sets both back).
    const bool new_game = target_state == TARGET_NEW_LEVEL && target_level == 0;
    if (new_game) target_balls_launched = 0;
    // The best level counts as reached as soon as a level begins.
    if (save_record.target_game_best_level < target_level + 1) save_record.target_game_best_level = target_level + 1;
    kit_draw_image(0, 0, img_t_back[14], 1);
    kit_draw_image_rotated(432, 368, 1.0, 0.0, img_effect[33], 0);
    draw_four_digits_centred(hits_left);
    draw_level();
    kit_draw_image_rotated(bar_centre, kBarDrawY, 1.0, 0.0, img_effect[34], 1);

    switch (target_state) {
    case TARGET_NEW_LEVEL:
        for (BallSlot& ball : ball_table) ball.active = 0;
        save_record.ball_stock = kStockPerLevel;
        target_state = TARGET_FADING_IN;
        hits_left = hits_for_level(target_level);
        break;
    case TARGET_FADING_IN:
        set_brightness_from_menu_fade();
        if (menu_fade_level < 255) {
            menu_fade_level += kFadeInStep;
        } else {
            target_state = TARGET_PLAYING;
            kit_stop_music();
            kit_play_music(kMusicUserStage, KIT_PLAY_LOOP);
        }
        break;
    case TARGET_PLAYING:
        target_play_frame();
        break;
    case TARGET_CLEARED:
        kit_draw_image(0, 0, img_effect[8], 1);
        if (replay_sound_playing(snd_se[6])) break;
        set_brightness_from_menu_fade();
        if (menu_fade_level > 0) {
            menu_fade_level -= kClearedFadeStep;
        } else {
            ++target_level;
            target_state = TARGET_NEW_LEVEL;
        }
        break;
    case TARGET_FAILED:
        kit_draw_image(0, 0, img_effect[9], 1);
        if (replay_sound_playing(snd_se[7])) break;
        set_brightness_from_menu_fade();
        if (menu_fade_level > 0) {
            menu_fade_level -= kFailedFadeStep;
        } else {
            leave_target_game(OUTCOME_FAILED);
        }
        break;
    default:
        break;
    }
    if (key_pressed(KEY_SPACE)) leave_target_game(OUTCOME_QUIT);
    // The recording starts from the first level as set up.
    if (new_game && game_mode == MODE_TARGET_GAME) {
        ReplayRecord start;
        start.stage_source = kReplayTargetGame;
        begin_recording(REPLAY_TARGET_GAME, start);
    }
}

namespace {

// Its state as a replay's start values (TargetGameValue order, the other
// slots 0), and set from them.
void take_target_game_values(int32_t values[kReplayHandOverCount]) {
    take_hand_over(modes_state_table(), values, kReplayHandOverCount);
}

void give_target_game_values(const int32_t values[kReplayHandOverCount]) {
    give_hand_over(modes_state_table(), values);
}

// Its start values and the balls it moves.
uint32_t target_game_state_check() {
    int32_t values[kReplayHandOverCount];
    take_target_game_values(values);
    uint32_t hash = mix_replay_check(kReplayCheckStart, values, sizeof values);
    hash = mix_active_balls(hash);
    return mix_random_state_into_check(hash);
}

// A game ends when it is left or lost (note_replay_end); until then it
// stands at the level shown with the balls launched.
ReplayEnd target_game_result() { return ReplayEnd{0, target_balls_launched, target_level + 1}; }

// The replays know the target game as soon as the program runs.
const bool registered_with_replays = [] {
    register_replay_subject(REPLAY_TARGET_GAME,
                            ReplaySubject{MODE_TARGET_GAME, take_target_game_values, give_target_game_values,
                                          target_game_state_check, nullptr, target_game_result});
    return true;
}();

}  // namespace
