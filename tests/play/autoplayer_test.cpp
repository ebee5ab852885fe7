// Where the autoplayer takes the bar for the balls coming down. It only
// reads the play state, so each case sets a still picture of the field and
// lets the hand move the mouse until it rests on its target.
#include "play/autoplayer.h"
#include "play_fixture.h"

namespace {

struct Falling {
    float x, y;
    int direction;
};

struct CatchCase {
    const char* what;
    int bar;
    Falling balls[2];
    int ball_count;
    int low, high;  // where the mouse must come to rest
};

TEST_F(PlayRules, AutoplayerGoesWhereItCanStillMeetTheBalls) {
    const CatchCase cases[] = {
        // Down the left: on the bar line at 446 in 7 passes, too far from
        // 98 for a hand of 40 pixels a pass, but on the way down past the
        // line the bar can still send it back, at about 441.
        {"a ball met below the bar line", 98, {{481, 704, 6}}, 1, 400, 470},
        // The first ball comes down at 239 and the next at 511 two passes
        // later: the first is met near the bar's right end, not its middle.
        {"the next ball close behind", 239, {{200, 700, 2}, {560, 690, 6}}, 2, 280, 300},
        // Nothing coming down: the bar stays where it is.
        {"a ball going up", 239, {{200, 700, 0}}, 1, 235, 243},
    };
    for (const CatchCase& c : cases) {
        SetUp();
        SCOPED_TRACE(c.what);
        save_record.ball_stock = 1;  // nothing to fire: only catching
        ball_speed = 5;
        bar_half_width = target_half_width = 50;
        bar_centre = c.bar;
        // Enough blocks to break that the bar never waits to meet a ball late.
        for (int column = 0; column < 20; ++column) stage_record.cell_grid[cell_index(column, 0)] = BLOCK_NORMAL_FIRST;
        for (int i = 0; i < c.ball_count; ++i) put_ball(i, c.balls[i].x, c.balls[i].y, c.balls[i].direction);
        Player player(PlayerSettings{});
        // The mouse starts at 416 and moves at most 40 pixels a pass.
        for (int pass = 0; pass < 20; ++pass) player.decide(pass);
        EXPECT_GE(player.input().mouse_x, c.low);
        EXPECT_LE(player.input().mouse_x, c.high);
    }
}

}  // namespace
