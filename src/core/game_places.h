// Where the game's files live. The read-only data (pictures, sounds,
// built-in stages) is in the data folder; the player's own files (the save
// record, stage files) are in the game folder for a game started in its
// own folder (a build's game folder or a portable copy), or in the
// player's data folder ($XDG_DATA_HOME/vrexion) for an installed game.
#pragma once

#include <string>

struct GamePlaces {
    // The folder the game's data is read from; "" is the folder the game
    // was started in.
    std::string data_dir;
    // The player's own folder of an installed game; "" for a game folder.
    std::string user_dir;
};

// Decides the places: `data_option` (the --data folder, may be null) when
// given; else the program's folder of a portable copy (Windows: the game
// beside a System folder that can be written), keeping the player's files
// there; else the installed data (../share/vrexion beside the program's
// real file, on Windows the program's folder) when that folder exists;
// else the current folder. An installed game's data folder
// must hold the game's files: when it does not, or when the player has no
// home folder, false with `error` naming what is missing.
bool resolve_game_places(const char* data_option, GamePlaces& places, std::string& error);

// The places in use, set once at start-up; both empty until then (and in
// the script runner and tests, which always run in a game folder).
void use_game_places(const GamePlaces& places);
const GamePlaces& game_places();
bool game_installed();

// The folder a first file dialog opens in, before any path was chosen: for
// an installed game the player's stage folder (created here) for stage
// dialogs, the pictures folder for the screenshot; "" otherwise.
std::string first_stage_dialog_folder();
std::string first_screenshot_dialog_folder();
