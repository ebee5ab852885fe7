// The one stage record of the program.
#include "editor/stage_record.h"

StageRecord stage_record;
