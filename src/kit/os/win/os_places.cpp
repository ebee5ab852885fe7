// Where things are on Windows: the program's own folder (its data and
// fonts beside it), the player's Application Data and Pictures folders.
#include <cstdlib>
#include <string>
#include <vector>

#include <windows.h>
#include <shlobj.h>

#include "kit/os/os.h"
#include "kit/os/win/os_win.h"

using os_win::utf8;
using os_win::wide;

namespace {

std::string known_folder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    std::string result;
    if (SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path) == S_OK) result = utf8(path);
    CoTaskMemFree(path);
    return result;
}

std::string environment(const wchar_t* name) {
    const wchar_t* value = _wgetenv(name);
    return value ? utf8(value) : "";
}

// True when a file can be made in `folder` (made and removed at once).
bool folder_can_be_written(const std::string& folder) {
    const std::wstring probe = wide(folder + "\\.vrexion-write-test");
    HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

}  // namespace

std::string os_executable_dir() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0) return "";
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::string full = os_real_path(utf8(path).c_str());
    if (full.empty()) return "";
    return os_win::folder_of(full);
}

// A Windows game keeps its data beside the program. A program without it
// there (one in a build folder) plays the game of the folder it was started
// in, as on other systems.
std::string os_installed_data_dir(const char*) {
    const std::string program = os_executable_dir();
    if (program.empty() || os_path_kind((program + "\\image.pack").c_str()) != OsPathKind::file) return "";
    return program;
}

// The game keeps the player's files in the System folder beside the
// program while that folder can be written (a portable copy, or a
// per-player install); the game itself checks that the folder holds it.
std::string os_portable_game_dir() {
    const std::string program = os_executable_dir();
    if (program.empty()) return "";
    return folder_can_be_written(program + "\\System") ? program : "";
}

std::string os_user_data_home() { return known_folder(FOLDERID_RoamingAppData); }

std::string os_user_config_dir() { return known_folder(FOLDERID_RoamingAppData); }

std::string os_pictures_dir() {
    std::string pictures = known_folder(FOLDERID_Pictures);
    if (!pictures.empty() && os_path_kind(pictures.c_str()) == OsPathKind::folder) return pictures;
    return known_folder(FOLDERID_Profile);
}

// The game brings its own font (fonts\ beside the program); the system's
// Japanese and plain fonts follow in case it was removed.
std::vector<std::string> os_font_files() {
    std::vector<std::string> files;
    const std::string chosen = environment(L"VREXION_FONT");
    if (!chosen.empty()) files.push_back(chosen);
    const std::string program = os_executable_dir();
    if (!program.empty()) files.push_back(program + "\\fonts\\VL-Gothic-Regular.ttf");
    const std::string fonts = known_folder(FOLDERID_Fonts);
    if (!fonts.empty()) {
        files.push_back(fonts + "\\msgothic.ttc");
        files.push_back(fonts + "\\consola.ttf");
    }
    return files;
}
