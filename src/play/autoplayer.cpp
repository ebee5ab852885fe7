#include "play/autoplayer.h"

#include <algorithm>
#include <cmath>

#include "core/repeatable_sort.h"
#include "core/save_record.h"
#include "kit/keys.h"
#include "play/blocks.h"
#include "play/hit_test.h"
#include "play/play_run.h"

namespace {

constexpr int kTraceSteps = 1400;

bool is_visible(int32_t value) {
    // Flash, hidden and hidden switching blocks cannot be seen.
    return value >= 1 && is_block_value(value) && !block_has(value, BLOCK_UNSEEN);
}

// Where a ball moving down is after `steps` more steps, folding its path
// between the side walls (below the grid only the walls are in the way).
float x_after(float x, float steps, int direction) {
    x += kDirectionDx[direction & 7] * steps;
    for (int fold = 0; fold < 8 && (x < kLeftWall || x > kRightWall); ++fold)
        x = x < kLeftWall ? 2 * kLeftWall - x : 2 * kRightWall - x;
    return x;
}

// Where a ball moving down crosses the bar line.
float crossing_x(float x, float y, int direction) { return x_after(x, std::max(0.0f, kBarLine - y), direction); }

// What reaching a block is worth to the player: breaking what must be
// broken, and the helpful specials; harmful ones are avoided.
enum class Worth { kPassOn, kBounce, kValue };
Worth block_worth(int value, float* worth) {
    if (block_is_required(value)) return *worth = 1000, Worth::kValue;
    switch (value) {
    case BLOCK_GOAL: *worth = 5000; return Worth::kValue;  // goal: clears at once
    case BLOCK_GENERATOR: *worth = 900; return Worth::kValue;   // generator: three balls
    case BLOCK_EXTRA_BALL: case BLOCK_TELEPORT_EXTRA: case BLOCK_BAR_WIDER: case BLOCK_SLOWER:
    case BLOCK_PIERCING: case BLOCK_BARRIER: case BLOCK_ALL_UP: case BLOCK_BOMB: case BLOCK_COLUMN_BLASTER:
    case BLOCK_ROW_BLASTER: case BLOCK_REFILL: case BLOCK_MISSILE: case BLOCK_CURTAIN_OFF: case BLOCK_MIRROR_OFF:
        *worth = 700;
        return Worth::kValue;
    case BLOCK_TELEPORT: *worth = 250; return Worth::kValue;
    case BLOCK_EATER: *worth = -1500; return Worth::kValue;  // eats the ball
    case BLOCK_REGROWTH: *worth = -600; return Worth::kValue;   // regrows blocks
    case BLOCK_CURTAIN_ON: *worth = -500; return Worth::kValue;   // curtain
    case BLOCK_RECALL: *worth = -400; return Worth::kValue;   // recall
    case BLOCK_MIRROR_ON: *worth = -300; return Worth::kValue;   // mirror
    case BLOCK_BAR_NARROWER: case BLOCK_FASTER:
        *worth = -250; return Worth::kValue;
    case BLOCK_ALL_DOWN: *worth = -100; return Worth::kValue;
    default: return Worth::kBounce;  // walls, indestructible and plain blocks
    }
}

}  // namespace

Player::Player(const PlayerSettings& settings) : settings_(settings), dice_(settings.seed * 2654435761u + 1) {
    settings_.reaction_passes = std::clamp(settings_.reaction_passes, 0, kMaxReaction);
    settings_.aim_error = std::max(0, settings_.aim_error);
    if (settings_.reaction_passes > 0) seen_.resize(static_cast<size_t>(settings_.reaction_passes + 1) * kBallSlots);
}

int Player::roll(int n) {
    dice_ = dice_ * 1664525u + 1013904223u;
    return static_cast<int>((dice_ >> 16) % static_cast<unsigned>(n));
}

// Copies what is on the screen: the visible blocks and the balls. Under the
// curtain nothing of the field shows, so the player keeps the blocks it
// remembers and follows the balls in its mind.
void Player::look() {
    if (curtain_flag) {
        if (!curtain_seen_) curtain_seen_ = true;
        imagine_balls_under_curtain();
        return;
    }
    curtain_seen_ = false;
    for (int row = 0; row < kGridRows; ++row) row_bits_[row] = 0;
    for (int cell = 0; cell < kGridCells; ++cell) {
        int32_t value = stage_record.cell_grid[cell];
        view_[cell] = is_visible(value) ? value : 0;
    }
    for (int column = 0; column < kGridColumns; ++column)
        for (int row = 0; row < kGridRows; ++row)
            if (view_[cell_index(column, row)] > 0) row_bits_[row] |= 1u << column;
    ball_count_ = 0;
    for (const BallSlot& ball : ball_table)
        if (ball.active) {
            balls_[ball_count_] = {ball.x, ball.y, ball.direction & 7, static_cast<int>(&ball - ball_table)};
            ++ball_count_;
        }
    if (settings_.reaction_passes > 0) see_late();
}

// Keeps this pass's balls and puts in their place the balls of
// `reaction_passes` passes ago (or the oldest seen, at the start).
void Player::see_late() {
    const int depth = settings_.reaction_passes + 1;
    const int now = seen_passes_ % depth;
    SeenBall* const history = seen_.data();
    std::copy(balls_, balls_ + ball_count_, history + now * kBallSlots);
    seen_count_[now] = ball_count_;
    ++seen_passes_;
    const int then = seen_passes_ < depth ? 0 : seen_passes_ % depth;
    ball_count_ = seen_count_[then];
    std::copy(history + then * kBallSlots, history + then * kBallSlots + ball_count_, balls_);
}

// The hand's aim error: an offset drawn once for each ball the bar goes to
// meet, and once for the spot of each new ball.
float Player::aimed(float target, const SeenBall* first) {
    if (settings_.aim_error == 0) return target;
    const int slot = first ? first->slot : -1;
    if (slot != aim_slot_) {
        aim_slot_ = slot;
        aim_offset_ = static_cast<float>(roll(2 * settings_.aim_error + 1) - settings_.aim_error);
    }
    return target + aim_offset_;
}

void Player::imagine_balls_under_curtain() {
    int kept = 0;
    for (int i = 0; i < ball_count_; ++i) {
        SeenBall ball = balls_[i];
        for (int step = 0; step < ball_speed; ++step) {
            ball.x += kDirectionDx[ball.direction];
            ball.y += kDirectionDy[ball.direction];
            if (ball.x <= kLeftWall) ball.direction &= ~4;
            if (ball.x >= kRightWall) ball.direction |= 4;
            if (ball.y <= kTopWall) ball.direction |= 2;
            if (ball.y >= kBarLine && std::fabs(ball.x - bar_centre) <= bar_half_width + 16) ball.direction &= ~2;
        }
        if (ball.y < kLostLine) balls_[kept++] = ball;
    }
    ball_count_ = kept;
}

// Follows a ball through the remembered blocks until it reaches something
// worth hitting or comes back down. Every bounce draws the steepness anew,
// as the game does, so that a few such runs estimate what a shot is worth.
float Player::trace(float x, float y, int direction) {
    int bounces = 0;
    auto steepness = [this](int d) { return (d & ~1) | roll(2); };
    for (int step = 0; step < kTraceSteps; ++step) {
        x += kDirectionDx[direction];
        y += kDirectionDy[direction];
        if (x <= kLeftWall && moving_left(direction)) direction = steepness(direction & ~4);
        if (x >= kRightWall && !moving_left(direction)) direction = steepness(direction | 4);
        if (y <= kTopWall && !moving_down(direction)) direction = steepness(direction | 2);
        if (y >= kBarLine && moving_down(direction)) return 0;
        int first_column = static_cast<int>(std::floor((x - 71.0f) / 32.0f));
        int first_row = static_cast<int>(std::floor((y - 71.0f) / 32.0f));
        const int column_begin = std::max(0, first_column), column_end = std::min(kGridColumns, first_column + 3);
        const int row_begin = std::max(0, first_row), row_end = std::min(kGridRows, first_row + 3);
        if (column_begin >= column_end || row_begin >= row_end) continue;
        uint32_t near = 0;
        for (int row = row_begin; row < row_end; ++row) near |= row_bits_[row];
        if (((near >> column_begin) & ((1u << (column_end - column_begin)) - 1)) == 0) continue;
        bool hit = false;
        for (int column = column_begin; !hit && column < column_end; ++column)
            for (int row = row_begin; !hit && row < row_end; ++row) {
                int value = visible_cell(column, row);
                if (value <= 0) continue;
                int zone = hit_zone(32 + 32 * column, 32 + 32 * row, x, y);
                if (zone == ZONE_NONE) continue;
                hit = true;
                float worth = 0;
                if (value >= 36 && value <= 39) {  // deflectors turn the ball
                    bool up = !moving_down(direction), right = !moving_left(direction);
                    if (value == 36) direction = steepness(up ? 0 : 2);
                    if (value == 37) direction = steepness(up ? 4 : 6);
                    if (value == 38) direction = steepness(right ? 0 : 4);
                    if (value == 39) direction = steepness(right ? 2 : 6);
                    continue;
                }
                if (block_worth(value, &worth) == Worth::kValue) return worth - 0.2f * step;
                if (++bounces > 12) return 20;
                bool down = moving_down(direction), left = moving_left(direction);
                if (zone == ZONE_TOP && down) direction = steepness(direction & ~2);
                if (zone == ZONE_BOTTOM && !down) direction = steepness(direction | 2);
                if (zone == ZONE_LEFT && !left) direction = steepness(direction | 4);
                if (zone == ZONE_RIGHT && left) direction = steepness(direction & ~4);
            }
    }
    return 10;
}

float Player::side_value(float x, bool left) {
    constexpr int kRuns = 12;
    float sum = 0;
    for (int run = 0; run < kRuns; ++run) sum += trace(x, kBarLine, (left ? 4 : 0) | (run & 1));
    return sum / kRuns;
}

// Both sides are traced in a fixed order, right first: each trace rolls the
// player's dice, so two traces as the arguments of one call would roll in
// whatever order the compiler picks, and builds would play differently.
float Player::best_side_value(float x) {
    const float right = side_value(x, false);
    const float left = side_value(x, true);
    return std::max(left, right);
}

// The bar goes under the ball that comes down first, and under the next
// ones too while they fit on it; a ball too far to reach in time is given
// up for the next. A ball is met on the bar line or, when the bar cannot
// get there so soon, lower down: every step until it passes the lost line
// the bar still turns it back.
float Player::choose_bar_target(float* soonest_passes, const SeenBall** first_ball, bool* alone) const {
    struct Coming {
        float passes, x;
        const SeenBall* ball;
    };
    Coming coming[kBallSlots];
    int count = 0;
    const int speed = std::max(1, ball_speed);
    const float reach = static_cast<float>(bar_half_width + 16);
    for (int i = 0; i < ball_count_; ++i) {
        const SeenBall& ball = balls_[i];
        if (!moving_down(ball.direction) || ball.y >= kLostLine) continue;
        // The ball's steps run before the bar takes this pass's mouse move,
        // so its k-th step from now meets the bar moved ceil(k / speed) - 1
        // times.
        const int first_step = static_cast<int>(std::ceil(std::max(0.0f, kBarLine - ball.y)));
        const int last_step = static_cast<int>(std::ceil(kLostLine - ball.y)) - 1;
        for (int step = std::max(1, first_step); step <= last_step; ++step) {
            const float x = x_after(ball.x, static_cast<float>(step), ball.direction);
            const int moves = (step + speed - 1) / speed - 1;
            if (std::fabs(x - bar_centre) - reach > static_cast<float>(settings_.mouse_step * moves)) continue;
            coming[count++] = {std::max(0.0f, kBarLine - ball.y) / static_cast<float>(speed), x, &ball};
            break;
        }
    }
    // Balls due at the same pass keep one order on every platform.
    repeatable_sort(coming, coming + count, [](const Coming& a, const Coming& b) { return a.passes < b.passes; });
    *soonest_passes = 1e9f;
    if (count == 0) return static_cast<float>(bar_centre);
    *soonest_passes = coming[0].passes;
    *first_ball = coming[0].ball;
    *alone = count == 1 || coming[1].passes > coming[0].passes + 25;
    float low = coming[0].x, high = coming[0].x;
    int next = 1;
    for (; next < count; ++next) {
        float new_low = std::min(low, coming[next].x), new_high = std::max(high, coming[next].x);
        // Two balls share the bar only with room for the hand's error.
        if (new_high - new_low > 2 * (reach - 6 - static_cast<float>(settings_.aim_error))) break;
        low = new_low, high = new_high;
    }
    float target = 0.5f * (low + high);
    // When the next ball comes down too soon to be reached from the middle,
    // meet these ones nearer the bar's end on its side, with room left for
    // the ball's last step and the hand's error.
    if (next < count) {
        const Coming& after = coming[next];
        const float margin = 8 + 1.5f * static_cast<float>(speed) + static_cast<float>(settings_.aim_error);
        const float lowest = high - reach + margin, highest = low + reach - margin;
        const float travel = std::fabs(after.x - target) - reach;
        if (lowest <= highest && travel > settings_.mouse_step * (after.passes - coming[0].passes - 2))
            target = std::clamp(after.x, lowest, highest);
    }
    return target;
}

float Player::late_catch_target(const SeenBall& ball, float centred, float soonest) {
    float dx = kDirectionDx[ball.direction];
    float cross = crossing_x(ball.x, ball.y, ball.direction);
    float reach = static_cast<float>(bar_half_width + 16);
    float best = best_side_value(cross) + 30;  // the safe catch
    float best_target = centred;
    for (int late = 8; late <= 32; late += 8) {
        float x = cross + dx * late;
        if (x <= kLeftWall || x >= kRightWall) break;
        // The bar's near end stands where the ball is after `late` steps
        // in the bar's zone, so that step is the first one on the bar.
        float centre = dx > 0 ? std::floor(x + reach) : std::ceil(x - reach);
        if (centre < bar_half_width + 48 || centre > 784 - bar_half_width) continue;
        if (std::fabs(centre - bar_centre) > settings_.mouse_step * soonest) continue;
        float value = best_side_value(x);
        if (value > best) best = value, best_target = centre;
    }
    return best_target;
}

void Player::choose_fire_spot(int pass) {
    float low = static_cast<float>(bar_half_width + 48), high = static_cast<float>(784 - bar_half_width);
    if (high < low) high = low;
    float best = -1e9f;
    for (float x = low; x <= high; x += 24) {
        for (bool left : {true, false}) {
            // A spot far from the bar costs the time to get there.
            float value = side_value(x, left) - 0.5f * std::fabs(x - bar_centre);
            if (value > best) best = value, fire_spot_ = x, fire_left_ = left;
        }
    }
    fire_spot_pass_ = pass;
}

void Player::decide(int pass) {
    look();
    int remaining = 0;
    for (int cell = 0; cell < kGridCells; ++cell) remaining += block_is_required(view_[cell]);
    if (remaining != remaining_) {
        remaining_ = remaining;
        last_progress_pass_ = pass;
    }
    int idle = pass - last_progress_pass_;

    float soonest = 1e9f;
    const SeenBall* first = nullptr;
    bool alone = false;
    float target = choose_bar_target(&soonest, &first, &alone);
    // With few blocks left a good angle matters more than a safe catch.
    if (first && alone && soonest <= 12 && (remaining_ <= 12 || idle > 400)) {
        if (late_catch_slot_ != first->slot) {
            late_catch_slot_ = first->slot;
            late_catch_at_ = late_catch_target(*first, target, soonest);
        }
        target = late_catch_at_;
    }

    // A ball that meets the bar in this pass is sent by A (left) or S
    // (right) toward what is worth hitting; a new ball likewise.
    float reach = static_cast<float>(bar_half_width + 16);
    const SeenBall* contact = nullptr;
    for (int i = 0; i < ball_count_ && !contact; ++i) {
        const SeenBall& ball = balls_[i];
        if (moving_down(ball.direction) && ball.y + ball_speed >= kBarLine && ball.y < kLostLine &&
            std::fabs(ball.x - bar_centre) <= reach)
            contact = &ball;
    }
    // Keep the wanted number of balls in play: pick the spot along the
    // bar's reach and the side that promise the most, take the bar there
    // while no ball needs it, and fire once it stands there.
    bool want_ball = balls_in_play < settings_.balls + std::min(3, idle / 500) && save_record.ball_stock > 1 &&
                     pass - last_fire_pass_ > 12;
    if (!want_ball) fire_spot_ = -1;
    if (want_ball && (fire_spot_ < 0 || pass - fire_spot_pass_ > 160)) choose_fire_spot(pass);
    bool fire = false;
    bool to_fire_spot = false;
    if (want_ball && !fire_key_down_ && soonest > 25) {
        target = fire_spot_;
        to_fire_spot = true;
        fire = std::abs(bar_centre - static_cast<int>(std::lround(fire_spot_))) <= 3;
    }
    int aim_key = 0;
    if (contact) {
        float left = side_value(contact->x, true), right = side_value(contact->x, false);
        bool go_left = left > right;
        // When the choice is close, or nothing has broken for a while,
        // vary it so that a ball never settles into a loop.
        if (std::fabs(left - right) <= 0.1f * std::max(std::fabs(left), std::fabs(right)) + 5 ||
            (idle > 300 && roll(3) == 0))
            go_left = roll(2) == 0;
        aim_key = go_left ? KEY_A : KEY_S;
    } else if (fire) {
        aim_key = fire_left_ ? KEY_A : KEY_S;
    }
    hands_.keys[KEY_A] = aim_key == KEY_A;
    hands_.keys[KEY_S] = aim_key == KEY_S;

    if (fire_key_down_) {
        hands_.keys[KEY_Z] = 0;
        hands_.keys[KEY_X] = 0;
        fire_key_down_ = false;
    } else if (fire) {
        hands_.keys[aim_key == KEY_A ? KEY_Z : KEY_X] = 1;
        fire_key_down_ = true;
        last_fire_pass_ = pass;
        fire_spot_ = -1;
    }

    // The aim error is the hand's when it goes to meet a ball; a new ball
    // is fired wherever the bar stands once it is at the spot.
    if (!to_fire_spot) target = aimed(target, first);
    // The hand moves the mouse toward the target at a person's pace.
    int want = static_cast<int>(std::lround(mirror_flag ? 800 - target : target));
    want = std::clamp(want, 0, 1023);
    mouse_x_ += std::clamp(want - mouse_x_, -settings_.mouse_step, settings_.mouse_step);
    hands_.mouse_x = mouse_x_;
    hands_.mouse_y = 600;
}
