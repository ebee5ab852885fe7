// The autoplayer's head and hands: each pass it looks at the field as a
// person sees it and moves the mouse and the Z, X, A, S keys. Used by the
// stage tool and by the title screen's demo.
#pragma once

#include <vector>

#include "kit/kit.h"
#include "play/ball_table.h"
#include "stage/stage_record.h"

struct PlayerSettings {
    unsigned seed = 1;
    int balls = 8;        // balls kept in play by firing
    int mouse_step = 40;  // farthest the mouse moves in one pass
    // A person's limits, both off (0) for the perfect player of the stage
    // table and the title demo: the balls are seen this many passes late,
    // and the bar is held off its target by up to this many pixels, drawn
    // anew for each ball it goes to meet.
    int reaction_passes = 0;
    int aim_error = 0;
};

class Player {
public:
    explicit Player(const PlayerSettings& settings);
    // Decides this pass's input (call before the pass runs).
    void decide(int pass);
    // The input as the hands hold it after the last decision.
    const KitInput& input() const { return hands_; }

private:
    struct SeenBall {
        float x, y;
        int direction;
        int slot;
    };
    // The player's own dice, apart from the game's generator so that the
    // player's choices never shift the game's random draws.
    int roll(int n);

    void look();
    // With a reaction time: the balls as they were that many passes ago.
    void see_late();
    float aimed(float target, const SeenBall* first);
    void imagine_balls_under_curtain();
    // Value of sending a ball from the bar at x to the left or the right.
    float side_value(float x, bool left);
    // The better of the two sides.
    float best_side_value(float x);
    float trace(float x, float y, int direction);
    int visible_cell(int column, int row) const { return view_[cell_index(column, row)]; }
    float choose_bar_target(float* soonest_passes, const SeenBall** first, bool* alone) const;
    // Where to hold the bar so that it meets the ball a little later and
    // farther along, when that spot sends it somewhere better.
    float late_catch_target(const SeenBall& ball, float centred, float soonest);
    void choose_fire_spot(int pass);

    PlayerSettings settings_;
    KitInput hands_{};
    unsigned dice_;
    int view_[kGridCells] = {};  // the blocks as seen (0 for invisible ones)
    // Per row, a bit for each column whose cell in view_ holds a block: a
    // trace step whose 3 x 3 window is empty skips the cell-by-cell look.
    uint32_t row_bits_[kGridRows] = {};
    SeenBall balls_[kBallSlots] = {};
    int ball_count_ = 0;
    bool curtain_seen_ = false;
    int remaining_ = -1;
    int last_progress_pass_ = 0;
    int last_fire_pass_ = -100;
    int mouse_x_ = 416;
    bool fire_key_down_ = false;
    float fire_spot_ = -1;  // where the bar goes to fire the next ball
    bool fire_left_ = false;
    int fire_spot_pass_ = 0;
    int late_catch_slot_ = -1;  // the ball the late catch was planned for
    float late_catch_at_ = 0;
    // What the eyes took in over the last passes, for a late look.
    // Made once with the player, and only when it has a reaction time.
    static constexpr int kMaxReaction = 16;
    std::vector<SeenBall> seen_;
    int seen_count_[kMaxReaction + 1] = {};
    int seen_passes_ = 0;
    int aim_slot_ = -2;  // the ball the aim error was drawn for
    float aim_offset_ = 0;
};
