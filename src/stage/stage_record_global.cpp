// The one stage record of the program, and the stage room's field table.
#include "stage/stage_record.h"

#include "core/state_fields.h"

StageRecord stage_record;

StateTable stage_state_table() {
    static const StateField fields[] = {
        state_field("stage_record", stage_record),
        state_field("stage_file_error", stage_file_error),
    };
    return {"stage", fields, int(sizeof fields / sizeof fields[0])};
}
