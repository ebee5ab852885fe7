// The door's own file may call the system.
#include <fcntl.h>

int open_in_door(const char* path) { return ::open(path, O_RDONLY); }
