// Every room's field table, from the ground up: the one list of the game's
// state that the dump, the script runner's `set` and the fuzz targets'
// putting back go through.
#pragma once

#include <cstdint>

#include "core/state_fields.h"

struct StateTables {
    const StateTable* tables;
    int count;

    const StateTable* begin() const { return tables; }
    const StateTable* end() const { return tables + count; }
};
StateTables room_state_tables();

// The int32 global that the script runner's `set` may change by that name,
// nullptr when there is none.
int32_t* settable_state(const char* name);
