/*
 * Sets up each archive test in a fresh temporary directory, which the file layer is told to use as
 * its current directory through a provider that copies the held path into the layer's buffer.
 * SetUp closes archives left open by an earlier test and sets the extension to "pack" before the
 * provider is installed. TearDown closes them again, drops the log callback and removes the
 * directory. The helpers build archives in memory and write them out, write loose files, and read
 * a stream through the layer until archive_read returns 0.
 */
#include "archive_fixture.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include "test_support.h"

namespace fs = std::filesystem;

namespace {
std::string layer_dir;
bool provide_dir(char* buffer, int size) {
    // Fails when the path and its terminating zero do not fit: a 10-character path needs a buffer
    // of at least 11 bytes.
    if (layer_dir.size() + 1 > size_t(size)) return false;
    std::memcpy(buffer, layer_dir.c_str(), layer_dir.size() + 1);
    return true;
}
}  // namespace

void set_layer_current_dir(const std::string& dir) { layer_dir = dir; }

void ArchiveTest::SetUp() {
    dir_ = vrexion_test::make_temp_dir();
    ASSERT_FALSE(dir_.empty());
    // Archives opened by an earlier test would otherwise still be held by the layer and could
    // answer this test's lookups.
    archive_close_all();
    archive_set_extension("pack");
    archive_set_current_dir_provider(provide_dir);
    set_layer_current_dir(dir_);
}

void ArchiveTest::TearDown() {
    archive_close_all();
    archive_set_log(nullptr);
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

void ArchiveTest::write_archive(const std::string& path, const std::vector<ArchiveInputFile>& files,
                                const ArchiveBuildOptions& options) {
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(archive_build(files, options, bytes, error)) << error;
    vrexion_test::write_bytes(at(path), bytes);
}

void ArchiveTest::write_file(const std::string& path, const std::string& content) {
    fs::create_directories(fs::path(at(path)).parent_path());
    std::ofstream(at(path), std::ios::binary) << content;
}

std::optional<std::string> read_through_layer(const std::string& path) {
    const int handle = archive_open(path.c_str());
    // A handle of 0 means the open failed, so no content is returned at all. This is unlike an
    // empty entry, which gives "".
    if (!handle) return std::nullopt;
    std::string content;
    char buffer[1000];
    size_t got;
    while ((got = archive_read(buffer, 1, sizeof buffer, handle)) > 0) content.append(buffer, got);
    archive_close(handle);
    return content;
}

ArchiveInputFile text_file(const std::string& path, const std::string& content) {
    return {path, Bytes(content.begin(), content.end()), false};
}
