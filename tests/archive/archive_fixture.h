// Shared set-up for the file-layer tests: a temporary directory that the
// layer takes as its current directory, and helpers to write archives and
// read streams whole.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_writer.h"

using Bytes = std::vector<uint8_t>;

class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds an archive of `files` and writes it to `path` (relative to dir_).
    void write_archive(const std::string& path, const std::vector<ArchiveInputFile>& files,
                       const ArchiveBuildOptions& options = ArchiveBuildOptions());
    void write_file(const std::string& path, const std::string& content);
    std::string at(const std::string& relative) const { return dir_ + "/" + relative; }

    std::string dir_;
};

// The layer's current directory (what the kit's provider would report).
void set_layer_current_dir(const std::string& dir);

// Opens `path` through the layer and reads it to the end; nothing when the
// open fails.
std::optional<std::string> read_through_layer(const std::string& path);

ArchiveInputFile text_file(const std::string& path, const std::string& content);
