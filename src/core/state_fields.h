// A room's state as one table: each global of the room is listed once,
// with its address and size. The table drives putting the state back (a
// snapshot taken and restored), the script runner's dump and its `set`,
// and, in the rooms that record replays, the values a replay hands over
// and the state check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

enum FieldKind : uint8_t {
    FIELD_INT32,   // int32_t, or an array of them (dumped as a list)
    FIELD_FLOAT,   // float
    FIELD_PLAIN,   // any other plain value (flags, records, tables): copied as bytes, not dumped
    FIELD_OBJECT,  // a C++ object that owns memory (strings, vectors): copied through `assign`
};

struct StateField {
    const char* name;  // the global's name in the code
    void* address;
    size_t size;
    FieldKind kind;
    // Where the state dump shows it ("play.stage_score"; one word for a
    // key at the top), nullptr when it does not.
    const char* dump = nullptr;
    // Its slot in the values a replay of this room's subject hands over,
    // and its place in the room's state check; -1 when none.
    int8_t hand_over_slot = -1;
    int8_t check_place = -1;
    // The script runner's `set` may change it, as a screen handing over would.
    bool settable = false;
    // Listed here for the hand-over or the check only: another room's
    // table holds it (and puts it back).
    bool borrowed = false;
    // A watched replay or demo puts it back when it ends: the screen it
    // returns to, or the game after it, reads it.
    bool kept_by_watch = false;
    // FIELD_OBJECT: makes a copy, copies one onto another, lets a copy go.
    void* (*clone)(const void*) = nullptr;
    void (*assign)(void* to, const void* from) = nullptr;
    void (*release)(void*) = nullptr;

    constexpr StateField dumped_as(const char* path) const {
        StateField field = *this;
        field.dump = path;
        return field;
    }
    constexpr StateField in_hand_over(int slot) const {
        StateField field = *this;
        field.hand_over_slot = int8_t(slot);
        return field;
    }
    constexpr StateField in_check(int place) const {
        StateField field = *this;
        field.check_place = int8_t(place);
        return field;
    }
    constexpr StateField set_by_scripts() const {
        StateField field = *this;
        field.settable = true;
        return field;
    }
    constexpr StateField put_back_after_watch() const {
        StateField field = *this;
        field.kept_by_watch = true;
        return field;
    }
    constexpr StateField held_elsewhere() const {
        StateField field = *this;
        field.borrowed = true;
        return field;
    }
};

// One row: its kind follows from the variable's type.
template <typename T>
StateField state_field(const char* name, T& variable) {
    using Element = std::remove_all_extents_t<T>;
    if constexpr (std::is_same_v<Element, int32_t>) {
        return StateField{name, &variable, sizeof(T), FIELD_INT32};
    } else if constexpr (std::is_same_v<T, float>) {
        return StateField{name, &variable, sizeof(T), FIELD_FLOAT};
    } else if constexpr (std::is_trivially_copyable_v<T>) {
        return StateField{name, &variable, sizeof(T), FIELD_PLAIN};
    } else {
        StateField field{name, &variable, sizeof(T), FIELD_OBJECT};
        field.clone = [](const void* from) -> void* { return new T(*static_cast<const T*>(from)); };
        field.assign = [](void* to, const void* from) { *static_cast<T*>(to) = *static_cast<const T*>(from); };
        field.release = [](void* copy) { delete static_cast<T*>(copy); };
        return field;
    }
}

struct StateTable {
    const char* room;
    const StateField* fields;
    int count;

    const StateField* begin() const { return fields; }
    const StateField* end() const { return fields + count; }
};

// The table's dumped fields added to `root` at their paths.
void dump_state_fields(const StateTable& table, nlohmann::json& root);
// The hand-over slots of the table's fields (floats by their bits); the
// slots that no field fills are set to 0 by take and left alone by give.
void take_hand_over(const StateTable& table, int32_t* values, int slots);
void give_hand_over(const StateTable& table, const int32_t* values);
// The values of the checked fields in check order; returns how many.
int checked_values(const StateTable& table, int32_t* values, int max_places);

// The core room's own table (core/core_fields.cpp).
StateTable core_state_table();

// A copy of the tables' own fields (borrowed rows are left to their own
// table), to put them back as they were when it was taken.
class StateSnapshot {
public:
    StateSnapshot() = default;
    StateSnapshot(const StateSnapshot&) = delete;
    StateSnapshot& operator=(const StateSnapshot&) = delete;
    ~StateSnapshot();
    // `only`, when given, picks the fields taken.
    void take(const StateTable* tables, int count, bool (*only)(const StateField&) = nullptr);
    void restore() const;

private:
    struct Kept {
        const StateField* field;
        size_t offset;      // in `bytes`, for plain fields
        void* object;       // a copy, for FIELD_OBJECT
    };
    void let_go();
    std::vector<Kept> kept_;
    std::vector<unsigned char> bytes_;
};
