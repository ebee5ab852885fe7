// The one stage record of the program.
#include "stage/stage_record.h"

StageRecord stage_record;
