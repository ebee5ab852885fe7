// Full-path normalisation. A path is made absolute against the current
// directory (asked for at every lookup), split at '/' and '\', "." dropped
// and ".." resolved, and each component upper-cased for matching. On a
// POSIX system a path that starts with a separator is absolute from the
// root and there are no drive letters; on Windows a path that starts with a
// drive ("C:\") is absolute, one that starts with a separator is absolute on
// the current folder's drive, and the drive is the first component.
#include <vector>

#include "archive/archive.h"
#include "archive/archive_internal.h"

namespace {

CurrentDirFn current_dir_provider = nullptr;

bool is_separator(char c) { return c == '/' || c == '\\'; }

#ifdef _WIN32
bool is_drive(const std::string& part) {
    return part.size() == 2 && part[1] == ':' && ((part[0] | 0x20) >= 'a' && (part[0] | 0x20) <= 'z');
}
#endif

void append_components(const char* path, std::vector<std::string>& components) {
    const char* p = path;
    while (*p) {
        while (is_separator(*p)) ++p;
        const char* start = p;
        while (*p && !is_separator(*p)) ++p;
        std::string part(start, size_t(p - start));
        if (part.empty() || part == ".") continue;
        if (part == "..") {
#ifdef _WIN32
            if (components.size() == 1 && is_drive(components[0])) continue;  // the drive is the root
#endif
            if (!components.empty()) components.pop_back();  // never above the root
            continue;
        }
        components.push_back(std::move(part));
    }
}

}  // namespace

void archive_set_current_dir_provider(CurrentDirFn provider) { current_dir_provider = provider; }

bool build_full_path(const char* path, FullPath& out) {
    std::vector<std::string> components;
#ifdef _WIN32
    const bool absolute = path[0] && path[1] == ':';
#else
    const bool absolute = is_separator(path[0]);
#endif
    if (!absolute) {
        char cwd[4096];
        if (!current_dir_provider || !current_dir_provider(cwd, int(sizeof cwd))) return false;
        cwd[sizeof cwd - 1] = '\0';
        append_components(cwd, components);
#ifdef _WIN32
        if (is_separator(path[0])) components.resize(components.empty() ? 0 : 1);  // the drive's root
#endif
    }
    append_components(path, components);
    out.own.clear();
    out.upper.clear();
    for (const std::string& part : components) {
        out.own += '\\';
        out.own += part;
        out.upper += '\\';
        out.upper += archive_upper(part);
    }
    return true;
}

#ifdef _WIN32
// "\C:\dir\file" is "C:\dir\file"; a drive alone is its root, "C:\".
std::string native_path(const std::string& full) {
    std::string result = full.empty() ? std::string() : full.substr(1);
    if (result.size() == 2 && result[1] == ':') result += '\\';
    return result;
}

std::string native_separators(const char* path) {
    std::string result(path ? path : "");
    for (char& c : result)
        if (c == '/') c = '\\';
    return result;
}
#else
std::string native_path(const std::string& full) {
    if (full.empty()) return "/";
    std::string result(full);
    for (char& c : result)
        if (c == '\\') c = '/';
    return result;
}

std::string native_separators(const char* path) {
    std::string result(path ? path : "");
    for (char& c : result)
        if (c == '\\') c = '/';
    return result;
}
#endif
