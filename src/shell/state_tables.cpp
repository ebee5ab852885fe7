// The rooms' field tables in one list.
#include "shell/state_tables.h"

#include <cstring>

#include "editor/editor_screen.h"
#include "frontend/frontend_screens.h"
#include "modes/modes_screens.h"
#include "play/play_screen.h"
#include "replay/replay.h"
#include "stage/stage_record.h"
#include "stage/stage_sets.h"

// The array is a function-local static built on the first call, so the returned range stays valid
// for the rest of the run. Its order, from core up through the rooms, is the order the dump and
// the name lookup walk.
StateTables room_state_tables() {
    static const StateTable tables[] = {
        core_state_table(),     stage_state_table(), sets_state_table(),  replay_state_table(), play_state_table(),
        frontend_state_table(), editor_state_table(), modes_state_table(),
    };
    return {tables, int(sizeof tables / sizeof tables[0])};
}

// The first field in table order wins, and only if it is settable, not borrowed, of int32 kind and
// exactly four bytes. A matching name on any other field gives nullptr.
int32_t* settable_state(const char* name) {
    for (const StateTable& table : room_state_tables())
        for (const StateField& field : table)
            if (field.settable && !field.borrowed && field.kind == FIELD_INT32 && field.size == sizeof(int32_t) &&
                std::strcmp(field.name, name) == 0)
                return static_cast<int32_t*>(field.address);
    return nullptr;
}
