// UTF-8 and UTF-16 at the door, and Windows errors as errno values.
#include <cerrno>
#include <string>

#include <windows.h>

#include "kit/os/win/os_win.h"

namespace os_win {

// Converts in two calls: the first, with no buffer and length -1, returns the size including the
// terminator; the second fills a string of that size, and the terminator is then cut off. For
// "abc" the first call gives 4 and the result keeps 3. Null, empty or failed input gives an empty
// string.
std::wstring wide(const char* utf8_text) {
    if (!utf8_text || !*utf8_text) return L"";
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8_text, -1, nullptr, 0);
    if (length <= 0) return L"";
    std::wstring result(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8_text, -1, result.data(), length);
    result.resize(size_t(length) - 1);  // the terminator
    return result;
}

std::wstring wide(const std::string& utf8_text) { return wide(utf8_text.c_str()); }

// Uses the same two-call conversion the other way; here the length counts UTF-8 bytes, not
// characters.
std::string utf8(const wchar_t* text) {
    if (!text || !*text) return "";
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return "";
    std::string result(size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), length, nullptr, nullptr);
    result.resize(size_t(length) - 1);
    return result;
}

std::string utf8(const std::wstring& text) { return utf8(text.c_str()); }

// Several Windows codes share one errno each; any code not listed here, including no error at all,
// comes back as EIO.
int errno_from_last_error() {
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
        return EACCES;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
        return ENAMETOOLONG;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    default:
        return EIO;
    }
}

// Both separators count, and the last one wins. "C:\game\a.exe" gives "C:\game", "C:\a.exe" gives
// "C:\", "\a" gives "\", and "a.exe" or "C:a" gives ".".
std::string folder_of(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos) return ".";
    // "C:\name" and "\name": the root keeps its separator.
    if (slash == 0 || (slash == 2 && path[1] == ':')) return path.substr(0, slash + 1);
    return path.substr(0, slash);
}

}  // namespace os_win
