// The screen table: which function runs for each game mode.
#pragma once

// Runs the screen that the game mode selects, once per pass.
void run_current_screen();
