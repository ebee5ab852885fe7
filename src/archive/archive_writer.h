// Builds asset archives in memory (used by the packer and the tests).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive_format.h"

struct ArchiveInputFile {
    std::string path;  // relative to the archive's folder, '/' or '\' between components
    std::vector<uint8_t> data;
    bool directory = false;  // an (empty) folder of its own
};

struct ArchiveBuildOptions {
    uint16_t version = 3;
    bool compress = true;        // compress entries where that makes them smaller (versions 2 and 3)
    bool alternate_key = false;  // scramble with the alternate key instead of the built-in one
    bool scramble = true;        // false leaves the bytes plain (for tests that edit fields)
};

// Lays out header, data area and table block (name table, file table,
// directory table) with entries sorted by name and fixed file times, so the
// same input always gives the same bytes. Folders named by the paths are
// created as needed. Fails (false, `error` set) on an empty or unusable
// name component, two names that differ only in case, a name used both as
// file and folder, or an archive of 4 GiB or more.
bool archive_build(const std::vector<ArchiveInputFile>& files, const ArchiveBuildOptions& options,
                   std::vector<uint8_t>& out, std::string& error);
