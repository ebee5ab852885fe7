// The rooms' field tables: each global listed once, the replay hand-over
// slots each filled once, and what the tables drive (snapshot, dump).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/state_fields.h"
#include "modes/modes_screens.h"
#include "play/play_screen.h"
#include "replay/replay_format.h"
#include "shell/state_tables.h"

namespace {

struct Span {
    uintptr_t first, end;
    std::string room, name;
};

bool inside(const Span& inner, const Span& outer) { return inner.first >= outer.first && inner.end <= outer.end; }

// Every own row's memory belongs to one row only, and every row held
// elsewhere points into another room's own row: a global listed twice
// would be put back twice, one listed only as borrowed never.
TEST(StateTables, EveryGlobalIsListedOnceByItsOwnRoom) {
    std::vector<Span> own, borrowed;
    for (const StateTable& table : room_state_tables())
        for (const StateField& field : table) {
            const uintptr_t first = reinterpret_cast<uintptr_t>(field.address);
            (field.borrowed ? borrowed : own).push_back({first, first + field.size, table.room, field.name});
        }
    for (size_t a = 0; a < own.size(); ++a)
        for (size_t b = a + 1; b < own.size(); ++b)
            EXPECT_FALSE(own[a].first < own[b].end && own[b].first < own[a].end)
                << own[a].room << "." << own[a].name << " and " << own[b].room << "." << own[b].name;
    for (const Span& row : borrowed) {
        bool held = false;
        for (const Span& owner : own) held = held || (inside(row, owner) && owner.room != row.room);
        EXPECT_TRUE(held) << row.room << "." << row.name << " is held by no other room";
    }
}

// The hand-over slots are a file format: each slot the subject uses is
// filled by exactly one row, and the check places run from 0 without a gap.
TEST(StateTables, ReplaySlotsAndCheckPlacesAreEachFilledOnce) {
    struct Case {
        StateTable table;
        int slots;
        int check_places;
    } cases[] = {{play_state_table(), kReplayHandOverCount, 10}, {modes_state_table(), TARGET_VALUE_COUNT, 0}};
    for (const Case& c : cases) {
        std::vector<int> slot_rows(kReplayHandOverCount, 0), place_rows(16, 0);
        for (const StateField& field : c.table) {
            if (field.hand_over_slot >= 0) {
                ASSERT_LT(field.hand_over_slot, kReplayHandOverCount) << field.name;
                EXPECT_EQ(field.size, sizeof(int32_t)) << field.name;
                ++slot_rows[field.hand_over_slot];
            }
            if (field.check_place >= 0) ++place_rows[field.check_place];
        }
        for (int slot = 0; slot < kReplayHandOverCount; ++slot)
            EXPECT_EQ(slot_rows[slot], slot < c.slots ? 1 : 0) << c.table.room << " slot " << slot;
        for (int place = 0; place < 16; ++place)
            EXPECT_EQ(place_rows[place], place < c.check_places ? 1 : 0) << c.table.room << " place " << place;
    }
}

// A small room of every kind: put back whole, or only the rows picked.
int32_t counter = 1;
int32_t cells[3] = {1, 2, 3};
float angle = 0.5f;
struct Pair {
    int32_t a, b;
} pair = {7, 8};
std::string message = "kept";
std::vector<int> list = {1, 2};

const StateField kFields[] = {
    state_field("counter", counter).dumped_as("room.counter").put_back_after_watch(),
    state_field("cells", cells).dumped_as("room.inner.cells"),
    state_field("angle", angle).dumped_as("angle"),
    state_field("pair", pair),
    state_field("message", message).put_back_after_watch(),
    state_field("list", list),
};
const StateTable kTable{"room", kFields, int(sizeof kFields / sizeof kFields[0])};

void change_everything() {
    counter = 5;
    cells[2] = 9;
    angle = 2.0f;
    pair = {0, 0};
    message = "a much longer text that does not fit the small-string buffer";
    list.assign(100, 3);
}

TEST(StateSnapshot, PutsBackEveryKindAndOnlyThePickedRows) {
    EXPECT_EQ(kFields[4].kind, FIELD_OBJECT);
    EXPECT_EQ(kFields[3].kind, FIELD_PLAIN);
    {
        StateSnapshot snapshot;
        snapshot.take(&kTable, 1);
        change_everything();
        snapshot.restore();
        EXPECT_EQ(counter, 1);
        EXPECT_EQ(cells[2], 3);
        EXPECT_EQ(angle, 0.5f);
        EXPECT_EQ(pair.a, 7);
        EXPECT_EQ(pair.b, 8);
        EXPECT_EQ(message, "kept");
        EXPECT_EQ(list, (std::vector<int>{1, 2}));
    }
    StateSnapshot picked;
    picked.take(&kTable, 1, [](const StateField& field) { return field.kept_by_watch; });
    change_everything();
    picked.restore();
    EXPECT_EQ(counter, 1);
    EXPECT_EQ(message, "kept");
    EXPECT_EQ(cells[2], 9);
    EXPECT_EQ(list.size(), 100u);
}

TEST(StateFields, DumpWritesEachDumpedRowAtItsPath) {
    counter = 4;
    cells[0] = 1, cells[1] = 2, cells[2] = 3;
    angle = 0.25f;
    nlohmann::json root;
    root["room"]["other"] = true;  // a room's computed keys stay beside the table's
    dump_state_fields(kTable, root);
    EXPECT_EQ(root.dump(), R"({"angle":0.25,"room":{"counter":4,"inner":{"cells":[1,2,3]},"other":true}})");
}

TEST(StateTables, SetFindsOnlySettableGlobals) {
    EXPECT_EQ(settable_state("stage_index"), static_cast<int32_t*>(play_state_table().fields[0].address));
    EXPECT_NE(settable_state("menu_state"), nullptr);
    EXPECT_EQ(settable_state("stage_score"), nullptr);  // listed, not settable
    EXPECT_EQ(settable_state("no_such_global"), nullptr);
}

}  // namespace
