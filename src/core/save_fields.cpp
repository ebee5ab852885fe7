/*
 * Lists every field of the global save record by its snake_case name, in the record's own order.
 * Each entry holds a pointer to the field's first 32-bit word and its element count: arrays point
 * at their first element, and single fields are taken by address with a count of 1.
 */
#include "core/save_fields.h"

#include "core/save_record.h"

const SaveField* save_fields(int* count) {
    // The table is a function-local static, so the pointer handed back stays valid after the call.
    // Writing through its entries changes the record in memory.
    static const SaveField fields[] = {
        {"stage_unlock_flags", save_record.stage_unlock_flags, 100},
        {"overall_best_score", &save_record.overall_best_score, 1},
        {"ball_stock", &save_record.ball_stock, 1},
        {"stage_best_scores", save_record.stage_best_scores, 100},
        {"random_run_best_score", &save_record.random_run_best_score, 1},
        {"stage_fewest_shots", save_record.stage_fewest_shots, 100},
        {"random_run_fewest_shots", &save_record.random_run_fewest_shots, 1},
        {"custom_palette_red", save_record.custom_palette_red, 42},
        {"custom_palette_green", save_record.custom_palette_green, 42},
        {"custom_palette_blue", save_record.custom_palette_blue, 42},
        {"target_game_best_level", &save_record.target_game_best_level, 1},
        {"random_run_best_stage", &save_record.random_run_best_stage, 1},
        {"window_size_option", &save_record.window_size_option, 1},
        {"reserved", save_record.reserved, 8},
        {"hidden_switch_field", &save_record.hidden_switch_field, 1},
        {"user_stage_fewest_shots", &save_record.user_stage_fewest_shots, 1},
        {"user_stage_best_score", &save_record.user_stage_best_score, 1},
    };
    *count = static_cast<int>(sizeof fields / sizeof fields[0]);
    // There are 17 entries. Their counts add up to 444: 100+1+1+100+1+100+1, then 3×42, 1+1+1, 8,
    // and 1+1+1. That is the record's 1776 bytes in 32-bit words.
    return fields;
}
