// What the Windows files of the OS door share: the game speaks UTF-8, every
// Windows call takes UTF-16.
#pragma once

#include <string>

namespace os_win {

// UTF-8 to UTF-16 and back; bytes that are not valid UTF-8 become U+FFFD.
std::wstring wide(const char* utf8);
std::wstring wide(const std::string& utf8);
std::string utf8(const wchar_t* text);
std::string utf8(const std::wstring& text);

// errno for the thread's last Windows error (EACCES, ENOENT, ENOSPC, ...).
int errno_from_last_error();

// The folder part of a path: "." for a bare name, "C:\" for a file at a
// drive's root.
std::string folder_of(const std::string& path);

}  // namespace os_win
