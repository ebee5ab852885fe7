// The random-run stage builder: fills the stage record's grid with a new
// random-run stage (stage step -2 of the play screen).
#pragma once

void build_random_run_stage();
