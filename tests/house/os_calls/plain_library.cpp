// Plain library use: no system call.
#include <cstdio>
#include <cstring>
#include <string>

std::string label(const char* text, FILE* file) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s", text);
    std::fputs(buffer, file);
    return std::string(buffer, std::strlen(buffer));
}
