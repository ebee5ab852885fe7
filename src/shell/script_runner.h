// The headless script runner: `vrexion-script [--dir DIR] [--seed N] SCRIPT`.
// Runs the same start-up and main loop as the window, with the kit in
// simulation mode, reading one command per line from SCRIPT.
#pragma once

int run_script_main(int argc, char** argv);
