// Stand-in for the random-run builder until it lands: an empty grid, so a
// random-run stage clears at once.
#include "editor/stage_record.h"
#include "play/random_run.h"

void build_random_run_stage() {
    for (int& cell : stage_record.cell_grid) cell = 0;
}
