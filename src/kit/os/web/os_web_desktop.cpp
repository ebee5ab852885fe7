// The browser's file dialogs, downloads, the storage's write-through and
// the stop signals (a page gets none).
//
// Opening asks the browser's file picker and waits for it (the game's
// dialogs are modal: the pass is suspended until the player chooses or
// cancels); the chosen file is copied into /tmp/opened/ under its own name
// and that path is the answer. Saving asks for a name; the answer is a
// path in /tmp/downloads/, and once the game has written the file there
// it leaves as a download. The page's script (web/shell.js) supplies the
// picker and the storage.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <emscripten.h>

#include "kit/os/os.h"
#include "kit/os/web/os_web.h"

namespace {

// Opens the picker for the accepted extensions (".vrex,.txt"); the file
// chosen lands at /tmp/opened/<name>. Returns a malloc'ed path, or null
// when cancelled.
EM_ASYNC_JS(char*, pick_file_to_open, (const char* accept), {
    const path = await Module.vrexionPickFile(UTF8ToString(accept));
    if (!path) return 0;
    const size = lengthBytesUTF8(path) + 1;
    const out = _malloc(size);
    stringToUTF8(path, out, size);
    return out;
});

// Asks for the name to download under; a malloc'ed name, or null when
// cancelled.
EM_JS(char*, ask_download_name, (const char* title, const char* initial), {
    const name = Module.vrexionAskName ? Module.vrexionAskName(UTF8ToString(title), UTF8ToString(initial))
                                       : null;
    if (!name) return 0;
    const size = lengthBytesUTF8(name) + 1;
    const out = _malloc(size);
    stringToUTF8(name, out, size);
    return out;
});

EM_JS(void, offer_download, (const char* path, const char* name), {
    const bytes = FS.readFile(UTF8ToString(path));
    if (Module.vrexionDownload) Module.vrexionDownload(UTF8ToString(name), bytes);
});

EM_ASYNC_JS(int, sync_storage_now, (), {
    return await Module.vrexionSyncStorage();
});

EM_JS(int, storage_mounted, (), { return Module.vrexionSyncStorage ? 1 : 0; });

constexpr const char* kDownloads = "/tmp/downloads/";

struct PendingDownload {
    std::string path;
    std::string name;
};
std::vector<PendingDownload> pending;

// "*.vrex;*.txt" as the picker's accept list: ".vrex,.txt".
std::string accept_list(const OsFileFilter* filters, int count) {
    std::string accept;
    for (int i = 0; filters && i < count; ++i) {
        std::string pattern = filters[i].pattern ? filters[i].pattern : "";
        size_t at = 0;
        while (at <= pattern.size()) {
            size_t end = pattern.find(';', at);
            if (end == std::string::npos) end = pattern.size();
            std::string one = pattern.substr(at, end - at);
            while (!one.empty() && one.front() == ' ') one.erase(0, 1);
            if (one.rfind("*.", 0) == 0 && one.size() > 2) accept += (accept.empty() ? "" : ",") + one.substr(1);
            at = end + 1;
        }
    }
    return accept;
}

// The last part of a path, without folders.
std::string base_name(const char* path) {
    std::string name = path ? path : "";
    size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// A name safe to keep in one folder: no separators, not empty.
std::string safe_name(std::string name) {
    for (char& ch : name)
        if (ch == '/' || ch == '\\' || static_cast<unsigned char>(ch) < 32) ch = '_';
    if (name.empty() || name == "." || name == "..") name = "download";
    return name;
}

}  // namespace

std::optional<std::string> os_file_dialog(bool save, const OsFileFilter* filters, int filter_count,
                                          const char* initial, const char* title, const char*) {
    if (!save) {
        char* chosen = pick_file_to_open(accept_list(filters, filter_count).c_str());
        if (!chosen) return std::nullopt;
        std::string path = chosen;
        std::free(chosen);
        return path;
    }
    char* answer = ask_download_name(title ? title : "", base_name(initial).c_str());
    if (!answer) return std::nullopt;
    std::string name = safe_name(base_name(answer));
    std::free(answer);
    os_make_directories(kDownloads);
    std::string path = kDownloads + name;
    std::remove(path.c_str());
    // One pending download per path: the last save under a name wins.
    for (auto it = pending.begin(); it != pending.end(); ++it)
        if (it->path == path) {
            pending.erase(it);
            break;
        }
    pending.push_back({path, name});
    return path;
}

void os_web_deliver_downloads() {
    for (auto it = pending.begin(); it != pending.end();) {
        if (os_path_kind(it->path.c_str()) != OsPathKind::file) {
            ++it;
            continue;
        }
        offer_download(it->path.c_str(), it->name.c_str());
        std::remove(it->path.c_str());
        it = pending.erase(it);
    }
}

bool os_web_sync_storage() { return !storage_mounted() || sync_storage_now() != 0; }

void os_watch_stop_signals() {}

int os_stop_signal() { return 0; }
