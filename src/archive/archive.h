// The archive-aware file layer. Every picture and sound the kit loads is
// opened here: when a folder of the path stands as an archive file (folder
// name + "." + archive extension, e.g. "image.pack" for "image"), the file
// is read from inside that archive, otherwise from disk.
#pragma once

#include <cstddef>
#include <cstdint>

// A text of 1 to 63 characters becomes the archive extension; an empty or
// longer text clears it (no archives are looked for then).
void archive_set_extension(const char* extension);

// Where relative paths start from; asked at every lookup. The kit installs
// its current-directory function here at start-up. Fills `buffer` with an
// absolute path and returns true.
using CurrentDirFn = bool (*)(char* buffer, int size);
void archive_set_current_dir_provider(CurrentDirFn provider);

// A non-zero stream handle, or 0 on failure.
int archive_open(const char* path);
// Reads up to size * count bytes from the current position; returns the
// number of bytes read.
size_t archive_read(void* buffer, size_t size, size_t count, int handle);
// origin 0 start, 1 current, 2 end; the position is clamped to 0..size.
int archive_seek(int handle, int64_t offset, int origin);
int64_t archive_tell(int handle);
// For an archive stream: -1 once a read was attempted at the end, else 0.
int archive_eof(int handle);
// Size of the stream's file in bytes, or -1.
int64_t archive_size(int handle);
void archive_close(int handle);
