// A room's file that opens a file and reads the environment itself.
#include <cstdlib>
#include <fstream>

#include <fcntl.h>

int open_directly(const char* path) { return ::open(path, O_RDONLY); }
const char* home() { return std::getenv("HOME"); }
void dump(const char* path) { std::ofstream(path) << "x"; }
