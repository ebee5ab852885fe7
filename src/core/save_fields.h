// The save record's fields by name (snake_case), for the script runner's
// dump and its `set` command.
#pragma once

#include <cstdint>

struct SaveField {
    const char* name;
    int32_t* first;
    int count;  // 1 for a single field, else the array length
};

// All fields in file order; `count` receives the number of entries.
const SaveField* save_fields(int* count);
