// The missile strike launched by the missile block.
#pragma once

#include <cstdint>

enum MissileState : int32_t {
    MISSILE_IDLE = 0, MISSILE_LAUNCH = 1, MISSILE_CHARGE = 2, MISSILE_FLIGHT = 3, MISSILE_FLASH = 4
};

extern int32_t missile_state;
extern int32_t missile_target_column;
extern int32_t missile_target_row;
extern float missile_x, missile_y;
extern float missile_bob_offset;
extern float missile_scale1, missile_scale2;
extern int32_t missile_spin;
extern float missile_pulse_angle, missile_bob_angle;
extern float missile_heading;
extern int32_t missile_hold;
extern int32_t missile_flash_level;

// Once per frame in stage step 2, after the play frame.
void update_and_draw_missile();
