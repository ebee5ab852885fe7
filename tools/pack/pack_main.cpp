// vrexion-pack: builds, lists and unpacks asset archives.
//   vrexion-pack pack DIR ARCHIVE      pack the folder DIR into ARCHIVE
//   vrexion-pack list ARCHIVE          one line per entry
//   vrexion-pack extract ARCHIVE DIR   write every entry below DIR
// Extraction reads every entry through the game's own file layer.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_writer.h"
#include "kit/os/os.h"

namespace fs = std::filesystem;

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "vrexion-pack: %s\n", message.c_str());
    return 1;
}

bool current_dir(char* buffer, int size) { return os_current_dir(buffer, size); }

// Through the game's own open: a pipe or device in the folder is refused
// instead of waited on. An entry holds at most 4 GiB.
bool read_file(const fs::path& path, std::vector<uint8_t>& out) {
    return archive_read_regular_file(path.string().c_str(), out, 0xFFFFFFFFu);
}

// Collects the folder's files and empty folders, with paths relative to it.
bool collect(const fs::path& root, std::vector<ArchiveInputFile>& files, std::string& error) {
    std::error_code ec;
    std::vector<fs::path> found;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        found.push_back(it->path());
    if (ec) {
        error = "cannot read folder " + root.string() + ": " + ec.message();
        return false;
    }
    std::sort(found.begin(), found.end());
    for (const fs::path& path : found) {
        const std::string relative = fs::relative(path, root).generic_string();
        if (relative.find('\\') != std::string::npos) {
            error = "file name with a backslash cannot be stored: " + relative;
            return false;
        }
        if (fs::is_directory(path)) {
            if (fs::is_empty(path)) files.push_back({relative, {}, true});
        } else if (fs::is_regular_file(path)) {
            ArchiveInputFile file{relative, {}, false};
            if (!read_file(path, file.data)) {
                error = "cannot read " + path.string();
                return false;
            }
            files.push_back(std::move(file));
        }
    }
    return true;
}

int pack(const std::string& dir, const std::string& archive) {
    if (!fs::is_directory(dir)) return fail("not a folder: " + dir);
    std::vector<ArchiveInputFile> files;
    std::string error;
    if (!collect(dir, files, error)) return fail(error);
    std::vector<uint8_t> bytes;
    if (!archive_build(files, ArchiveBuildOptions(), bytes, error)) return fail(error);
    // Written beside the target and renamed, so a failed run leaves no
    // half-written archive.
    const std::string temporary = archive + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out.flush()) {
            std::remove(temporary.c_str());
            return fail("cannot write " + archive);
        }
    }
    if (std::rename(temporary.c_str(), archive.c_str()) != 0) {
        std::remove(temporary.c_str());
        return fail("cannot write " + archive);
    }
    return 0;
}

bool load_listing(const std::string& archive, std::vector<ArchiveListEntry>& entries, int& status) {
    std::string error;
    if (archive_list(archive.c_str(), entries, error)) return true;
    status = fail(archive + ": " + error);
    return false;
}

int list(const std::string& archive) {
    std::vector<ArchiveListEntry> entries;
    int status = 0;
    if (!load_listing(archive, entries, status)) return status;
    for (const ArchiveListEntry& e : entries) {
        if (e.directory)
            std::printf("%s\\\n", e.path.c_str());
        else
            std::printf("%s\t%u\t%s %u\n", e.path.c_str(), e.size, e.compressed ? "compressed" : "stored",
                        e.stored_size);
    }
    return 0;
}

// A name from an archive may become a path below the target folder only
// when none of its components can lead elsewhere.
bool safe_relative(const std::string& path) {
    if (path.empty()) return false;
    size_t start = 0;
    while (true) {
        const size_t end = path.find('\\', start);
        const std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty() || part == "." || part == ".." || part.find('/') != std::string::npos) return false;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

int extract(const std::string& archive, const std::string& dir) {
    std::vector<ArchiveListEntry> entries;
    int status = 0;
    if (!load_listing(archive, entries, status)) return status;
    for (const ArchiveListEntry& e : entries)
        if (!safe_relative(e.path)) return fail(archive + ": unsafe entry name \"" + e.path + "\"");

    // The archive stands for the folder named like it without its
    // extension; entries are opened by paths below that folder, so the
    // file layer finds them exactly as the game would.
    const fs::path archive_path = fs::absolute(archive).lexically_normal();
    const std::string extension = archive_path.extension().string();
    if (extension.size() < 2) return fail(archive + ": the archive name needs an extension");
    archive_set_extension(extension.c_str() + 1);
    archive_set_current_dir_provider(current_dir);
    fs::path stands_for = archive_path;
    stands_for.replace_extension();

    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return fail("cannot create " + dir + ": " + ec.message());
    for (const ArchiveListEntry& e : entries) {
        std::string relative = e.path;
        std::replace(relative.begin(), relative.end(), '\\', '/');
        const fs::path target = fs::path(dir) / relative;
        if (e.directory) {
            fs::create_directories(target, ec);
            if (ec) return fail("cannot create " + target.string());
            continue;
        }
        const std::string inside = (stands_for / relative).string();
        const int handle = archive_open(inside.c_str());
        if (!handle) return fail(archive + ": corrupt entry " + e.path);
        std::vector<uint8_t> data(e.size);
        const size_t got = e.size ? archive_read(data.data(), 1, data.size(), handle) : 0;
        archive_close(handle);
        if (got != e.size) return fail(archive + ": cannot read entry " + e.path);
        fs::create_directories(target.parent_path(), ec);
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
        if (!out.flush()) return fail("cannot write " + target.string());
    }
    archive_close_all();
    return 0;
}

int usage() {
    std::fprintf(stderr,
                 "usage: vrexion-pack pack DIR ARCHIVE | list ARCHIVE | extract ARCHIVE DIR\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    if (command == "pack" && argc == 4) return pack(argv[2], argv[3]);
    if (command == "list" && argc == 3) return list(argv[2]);
    if (command == "extract" && argc == 4) return extract(argv[2], argv[3]);
    return usage();
}
