// What the rooms' field tables drive in common: the dump, the hand-over
// and the checked values.
#include "core/state_fields.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

namespace {

// Each run of characters between dots names one level deeper, and operator[] on a non-const json
// adds any missing key (a null node becomes an object), so "play.stage_score" yields
// root["play"]["stage_score"], created if absent.
nlohmann::json& at_path(nlohmann::json& root, const char* path) {
    nlohmann::json* node = &root;
    std::string key;
    for (const char* c = path;; ++c) {
        if (*c == '.' || *c == '\0') {
            node = &(*node)[key];
            key.clear();
            if (*c == '\0') return *node;
        } else {
            key += *c;
        }
    }
}

}  // namespace

void dump_state_fields(const StateTable& table, nlohmann::json& root) {
    for (const StateField& field : table) {
        if (!field.dump) continue;
        nlohmann::json& node = at_path(root, field.dump);
        if (field.kind == FIELD_FLOAT) {
            node = *static_cast<const float*>(field.address);
        } else if (field.kind == FIELD_INT32) {
            const int32_t* first = static_cast<const int32_t*>(field.address);
            const size_t count = field.size / sizeof(int32_t);
            // One int32 is dumped as a number and an array as a list: current_colour, 12 bytes,
            // gives count 3 and a three-entry list.
            node = count == 1 ? nlohmann::json(*first) : nlohmann::json(std::vector<int32_t>(first, first + count));
        }
    }
}

void take_hand_over(const StateTable& table, int32_t* values, int slots) {
    // Slots that no field names read 0 afterwards, and a slot at or past `slots` is skipped;
    // floats travel as their bits through memcpy.
    std::fill(values, values + slots, 0);
    for (const StateField& field : table)
        if (field.hand_over_slot >= 0 && field.hand_over_slot < slots)
            std::memcpy(&values[field.hand_over_slot], field.address, sizeof(int32_t));
}

void give_hand_over(const StateTable& table, const int32_t* values) {
    // No upper bound is checked here, so `values` must hold every slot any field names.
    for (const StateField& field : table)
        if (field.hand_over_slot >= 0) std::memcpy(field.address, &values[field.hand_over_slot], sizeof(int32_t));
}

int checked_values(const StateTable& table, int32_t* values, int max_places) {
    int count = 0;
    for (const StateField& field : table) {
        if (field.check_place < 0 || field.check_place >= max_places) continue;
        std::memcpy(&values[field.check_place], field.address, sizeof(int32_t));
        // The result is one past the highest place filled: places 0 and 3 return 4, and places 1
        // and 2 keep whatever `values` held.
        count = std::max(count, field.check_place + 1);
    }
    return count;
}

StateSnapshot::~StateSnapshot() { let_go(); }

void StateSnapshot::let_go() {
    for (const Kept& kept : kept_)
        if (kept.object) kept.field->release(kept.object);
    kept_.clear();
    bytes_.clear();
}

void StateSnapshot::take(const StateTable* tables, int count, bool (*only)(const StateField&)) {
    // Earlier copies are released first, so a second take neither leaks object copies nor appends
    // to old bytes.
    let_go();
    for (int t = 0; t < count; ++t) {
        for (const StateField& field : tables[t]) {
            if (field.borrowed || (only && !only(field))) continue;
            if (field.kind == FIELD_OBJECT) {
                kept_.push_back({&field, 0, field.clone(field.address)});
                continue;
            }
            // Offsets rather than pointers are kept because bytes_ may reallocate as later fields
            // are appended.
            const size_t offset = bytes_.size();
            const unsigned char* first = static_cast<const unsigned char*>(field.address);
            bytes_.insert(bytes_.end(), first, first + field.size);
            kept_.push_back({&field, offset, nullptr});
        }
    }
}

void StateSnapshot::restore() const {
    for (const Kept& kept : kept_) {
        // Restoring frees nothing, so one snapshot can be restored many times; each Kept row
        // points at its table's row, which must outlive the snapshot.
        if (kept.object) kept.field->assign(kept.field->address, kept.object);
        else std::memcpy(kept.field->address, bytes_.data() + kept.offset, kept.field->size);
    }
}
