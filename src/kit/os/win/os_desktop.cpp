// The desktop on Windows: the common open and save dialogs, and the
// console's Ctrl+C, Ctrl+Break and close as the program's stop requests.
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>
#include <commdlg.h>

#include "kit/os/os.h"
#include "kit/os/win/os_win.h"

using os_win::utf8;
using os_win::wide;

namespace {

// The dialog's filter list: "name\0pattern\0" per filter and a final "\0".
// The pattern's list of wildcards is already in Windows's form ("*.png;*.jpg").
std::wstring filter_list(const OsFileFilter* filters, int filter_count) {
    std::wstring list;
    for (int i = 0; filters && i < filter_count; ++i) {
        std::wstring name = wide(filters[i].display ? filters[i].display : "");
        std::wstring pattern = wide(filters[i].pattern && *filters[i].pattern ? filters[i].pattern : "*.*");
        list += name;
        list += L'\0';
        list += pattern;
        list += L'\0';
    }
    list += L'\0';
    return list;
}

volatile LONG stop_request = 0;

BOOL WINAPI on_console_event(DWORD event) {
    const LONG number = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : SIGTERM;
    if (InterlockedCompareExchange(&stop_request, number, 0) != 0) return FALSE;  // the second: end at once
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        // Windows ends the process as soon as this handler returns: wait
        // here while the program shuts down and leaves by itself (the
        // system allows a few seconds).
        Sleep(5000);
    }
    return TRUE;
}

}  // namespace

std::optional<std::string> os_file_dialog(bool save, const OsFileFilter* filters, int filter_count,
                                          const char* initial, const char* title, const char* start_folder) {
    const std::wstring filter_text = filter_list(filters, filter_count);
    const std::wstring title_text = wide(title ? title : "");
    const std::wstring folder_text = wide(start_folder ? start_folder : "");
    std::vector<wchar_t> chosen(32768, L'\0');
    const std::wstring initial_text = wide(initial ? initial : "");
    if (initial_text.size() < chosen.size()) std::copy(initial_text.begin(), initial_text.end(), chosen.begin());

    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = GetActiveWindow();
    dialog.lpstrFilter = filter_count > 0 ? filter_text.c_str() : nullptr;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = chosen.data();
    dialog.nMaxFile = DWORD(chosen.size());
    dialog.lpstrInitialDir = initial_text.empty() && !folder_text.empty() ? folder_text.c_str() : nullptr;
    dialog.lpstrTitle = title_text.empty() ? nullptr : title_text.c_str();
    // The dialogs leave the current folder alone: every relative path of the
    // game depends on it.
    dialog.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
                   (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    const BOOL picked = save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
    if (!picked) {
        const DWORD error = CommDlgExtendedError();
        if (error != 0) std::fprintf(stderr, "vrexion: file dialog: the system's dialog failed (error %lu)\n", error);
        return std::nullopt;  // cancelled, or no dialog
    }
    std::string path = utf8(chosen.data());
    if (path.empty()) return std::nullopt;
    return path;
}

void os_watch_stop_signals() { SetConsoleCtrlHandler(on_console_event, TRUE); }

int os_stop_signal() { return int(stop_request); }
