// File dialogs: the backend's dialog (the desktop's native one through the
// OS door for the window, answers from a queue headless).
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/kit_backend.h"
#include "kit/kit_internal.h"
#include "kit/sim.h"
#include "kit/os/os.h"

namespace kit {

std::string with_default_extension(const std::string& path, const char* extension) {
    if (path.empty() || !extension) return path;
    while (*extension == '.') ++extension;
    if (!*extension) return path;
    size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A dot after the first character marks an extension (".hidden" has none).
    if (name.size() > 1 && name.find('.', 1) != std::string::npos) return path;
    return path + "." + extension;
}

namespace {

int dialogs_run = 0;

bool is_regular_file(const std::string& path) { return kit_is_file(path.c_str()); }

}  // namespace

std::optional<std::string> run_native_dialog(int kind, const KitFileFilter* filters, int filter_count,
                                             const char* initial, const char* title, const char* start_folder) {
    std::vector<OsFileFilter> os_filters;
    for (int i = 0; filters && i < filter_count; ++i) os_filters.push_back({filters[i].display, filters[i].pattern});
    return os_file_dialog(kind == KIT_DIALOG_SAVE, os_filters.data(), int(os_filters.size()), initial, title,
                          start_folder);
}

}  // namespace kit

using namespace kit;

// Zenity's open dialog only returns existing files; a save dialog must
// accept a new name (a screenshot or a new stage file would otherwise be
// impossible).
int kit_file_dialog(int kind, const KitFileFilter* filters, int filter_count,
                    const char* default_extension, char* file_name, int capacity, const char* title,
                    const char* start_folder) {
    if (!file_name || capacity <= 0) return 0;
    ++dialogs_run;
    std::optional<std::string> chosen =
        backend().file_dialog(kind, filters, filter_count, file_name, capacity, title, start_folder);
    if (!chosen) return 0;
    std::string path = with_default_extension(*chosen, default_extension);
    // An open dialog names a file that is there: when the name with the
    // default extension added is not a file, the name as chosen is meant
    // (a picked "stage" without extension, not a missing "stage.vrex").
    if (kind == KIT_DIALOG_OPEN && path != *chosen && !is_regular_file(path)) path = *chosen;
    // A path that does not fit the caller's buffer is not cut short (a cut
    // path names another file): the dialog counts as cancelled.
    if (path.size() + 1 > size_t(capacity)) {
        std::fprintf(stderr, "vrexion: file dialog: the chosen path is longer than %d characters\n",
                     capacity - 1);
        return 0;
    }
    std::memcpy(file_name, path.c_str(), path.size() + 1);
    return 1;
}

int kit_sim_dialog_count() { return dialogs_run; }
