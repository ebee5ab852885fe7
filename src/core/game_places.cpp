// Where the game's files live: the data folder and the player's folder.
#include "core/game_places.h"

#include <cstdio>

#include "kit/kit.h"

namespace {

GamePlaces places_in_use;

constexpr int kBuiltinStages = 100;

// The first missing piece of the game's data in `dir`, "" when complete.
std::string missing_game_file(const std::string& dir) {
    if (!kit_is_dir(dir.c_str())) return "the folder itself";
    if (!kit_is_file((dir + "/image.pack").c_str()) && !kit_is_dir((dir + "/image").c_str()))
        return "image.pack (or an image folder)";
    for (int number = 1; number <= kBuiltinStages; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "System/Data_%02d.vrex", number);
        if (!kit_is_file((dir + "/" + name).c_str())) return name;
    }
    return "";
}

}  // namespace

bool resolve_game_places(const char* data_option, GamePlaces& places, std::string& error) {
    places = GamePlaces{};
    std::string data;
    if (data_option) {
        data = data_option;
        if (data.empty()) {
            error = "--data needs a folder";
            return false;
        }
    } else {
        // A portable copy (Windows) reads its data and keeps the player's
        // files in the program's own folder, wherever it was started from.
        const std::string portable = kit_portable_game_dir();
        if (!portable.empty() && missing_game_file(portable).empty()) {
            places.data_dir = kit_real_path(portable.c_str());
            return true;
        }
        data = kit_installed_data_dir("vrexion");
        if (data.empty() || !kit_is_dir(data.c_str())) return true;  // a game folder
    }
    std::string missing = missing_game_file(data);
    if (!missing.empty()) {
        error = "the data folder " + data + " lacks " + missing;
        return false;
    }
    places.data_dir = kit_real_path(data.c_str());
    std::string data_home = kit_user_data_home();
    if (data_home.empty()) {
        error = "no folder for the save record: set HOME or XDG_DATA_HOME";
        return false;
    }
    places.user_dir = data_home + "/vrexion";
    return true;
}

void use_game_places(const GamePlaces& places) { places_in_use = places; }
const GamePlaces& game_places() { return places_in_use; }
bool game_installed() { return !places_in_use.user_dir.empty(); }

std::string first_stage_dialog_folder() {
    if (!game_installed()) return "";
    std::string stages = places_in_use.user_dir + "/stages";
    return kit_make_private_dirs(stages.c_str()) ? stages : "";
}

std::string first_screenshot_dialog_folder() { return game_installed() ? kit_pictures_dir() : ""; }
