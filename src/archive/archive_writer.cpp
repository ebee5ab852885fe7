/*
 * Builds a whole archive image in memory from a list of input files. Paths are first inserted into
 * a tree of nodes, one per name component, which rejects unusable components, names that clash
 * only in case, and file/folder conflicts. A breadth-first walk then numbers the folders and gives
 * each folder a run of adjacent file-table entries. A second walk fills those entries, the name
 * table and the data area, and notes each folder's parent and own entry for the directory records
 * written afterwards. Header, data, names, file table and directory table are then joined and, by
 * default, scrambled.
 */
#include "archive/archive_writer.h"

#include <algorithm>
#include <map>
#include <memory>

#include "archive/packed_block.h"

namespace {

// 2000-01-01 00:00 UTC as a Windows file time: every entry gets it so the
// output does not depend on when the files were made.
constexpr uint64_t kFixedFileTime = 125911584000000000ull;
constexpr uint32_t kAttributeArchive = 0x20;

// A tree node; the root is a nameless folder. `data` points into the caller's input vector, so
// that vector must stay alive for the whole build, and the map's byte order is what sorts every
// folder's entries.
struct Node {
    std::string name;
    bool directory = true;
    const std::vector<uint8_t>* data = nullptr;
    std::map<std::string, std::unique_ptr<Node>> children;  // by name, byte order
    uint32_t record_offset = 0;  // directory record, for directories
    uint32_t first_entry = 0;    // file-table offset of the first child
};

// Splits at every '/' or '\' and keeps empty pieces, so a doubled, leading or trailing separator
// yields an empty component that usable_component rejects; for example "a/b/" gives {"a", "b",
// ""}.
std::vector<std::string> split_path(const std::string& path) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : path) {
        if (c == '/' || c == '\\') {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(current);
    return parts;
}

bool usable_component(const std::string& part) {
    return !part.empty() && part != "." && part != ".." && part.find('\0') == std::string::npos;
}

// Every component but the last is a folder; the last is one only when file.directory is set. The
// case check compares the new part's search form against every existing sibling, so a clash is
// caught whichever name came first.
bool insert(Node& root, const ArchiveInputFile& file, std::string& error) {
    std::vector<std::string> parts = split_path(file.path);
    Node* dir = &root;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        if (!usable_component(part)) {
            error = "unusable name \"" + file.path + "\"";
            return false;
        }
        const bool last = i + 1 == parts.size();
        const bool want_directory = !last || file.directory;
        const std::string search = archive_search_name(part);
        for (const auto& [name, child] : dir->children) {
            if (name != part && archive_search_name(name) == search) {
                error = "names differ only in case: \"" + name + "\" and \"" + part + "\"";
                return false;
            }
        }
        // A repeated folder is shared, but a second use of a file, or a file and a folder under
        // one name, fails below.
        auto& slot = dir->children[part];
        if (!slot) {
            slot = std::make_unique<Node>();
            slot->name = part;
            slot->directory = want_directory;
            if (!want_directory) slot->data = &file.data;
        } else if (slot->directory != want_directory || !want_directory) {
            error = "\"" + file.path + "\" is given twice or as both file and folder";
            return false;
        }
        dir = slot.get();
    }
    return true;
}

struct Layout {
    std::vector<uint8_t> names;
    std::vector<uint8_t> files;
    std::vector<uint8_t> directories;
    std::vector<uint8_t> data;
};

// Name record: u16 of the search form's size divided by 4, u16 check value of the search form,
// then the search form, the name in its own case and a zero byte. Returns the record's offset
// within the name table.
uint32_t add_name(Layout& layout, const std::string& name) {
    const uint32_t offset = uint32_t(layout.names.size());
    const std::string search = archive_search_name(name);
    uint8_t head[4];
    store_u16(head, uint16_t(search.size() / 4));
    store_u16(head + 2, archive_check_value(search));
    layout.names.insert(layout.names.end(), head, head + 4);
    layout.names.insert(layout.names.end(), search.begin(), search.end());
    layout.names.insert(layout.names.end(), name.begin(), name.end());
    layout.names.push_back(0);
    return offset;
}

}  // namespace

bool archive_build(const std::vector<ArchiveInputFile>& files, const ArchiveBuildOptions& options,
                   std::vector<uint8_t>& out, std::string& error) {
    Node root;
    for (const ArchiveInputFile& file : files)
        if (!insert(root, file, error)) return false;
    for (const ArchiveInputFile& file : files) {
        for (const std::string& part : split_path(file.path)) {
            // The u16 length field limits a component: (size + 4) / 4 must stay at or below 65535,
            // so a 262137-byte name passes and a 262140-byte one fails.
            if ((part.size() + 4) / 4 > 0xFFFF) {
                error = "name too long: \"" + part + "\"";
                return false;
            }
        }
    }

    const size_t entry_size = archive_entry_size(options.version);
    // Only version 2 and later entries carry the compressed-size field written below, so older
    // versions are always stored plain.
    const bool may_compress = options.compress && options.version >= 2;

    // Breadth first: the root's entries, then each folder's entries in the
    // order the folders were met, so every folder's entries are adjacent.
    std::vector<Node*> queue{&root};
    size_t entry_count = 0;
    // The queue grows while it is walked; a folder's queue index is its directory record number.
    // For example, root holding folder a and file x, with a holding b, gives root entries 0 and 1,
    // and a's entry starts at 2 * entry_size.
    for (size_t q = 0; q < queue.size(); ++q) {
        Node* dir = queue[q];
        dir->record_offset = uint32_t(q * kDirectoryRecordSize);
        dir->first_entry = uint32_t(entry_count * entry_size);
        entry_count += dir->children.size();
        for (auto& [name, child] : dir->children)
            if (child->directory) queue.push_back(child.get());
    }

    Layout layout;
    layout.files.resize(entry_count * entry_size);
    layout.directories.resize(queue.size() * kDirectoryRecordSize);
    // Both vectors are indexed by folder number; the root keeps kNoParent in both, as it is no
    // folder's child.
    std::vector<uint32_t> parent_of(queue.size(), kNoParent);
    std::vector<uint32_t> self_entry(queue.size(), kNoParent);
    for (size_t q = 0; q < queue.size(); ++q) {
        Node* dir = queue[q];
        size_t index = 0;
        for (auto& [name, child] : dir->children) {
            // Byte offset of this entry within the file table.
            const uint32_t at = dir->first_entry + uint32_t(index++ * entry_size);
            uint8_t* e = layout.files.data() + at;
            store_u32(e + kEntryNameOffset, add_name(layout, name));
            store_u32(e + kEntryAttributes, child->directory ? kAttributeDirectory : kAttributeArchive);
            // All three time fields get the same fixed 64-bit value, low word first.
            for (int t = 0; t < 3; ++t) {
                store_u32(e + kEntryTimes + 8 * t, uint32_t(kFixedFileTime));
                store_u32(e + kEntryTimes + 8 * t + 4, uint32_t(kFixedFileTime >> 32));
            }
            uint32_t compressed = kNotCompressed;
            if (child->directory) {
                store_u32(e + kEntryDataOffset, child->record_offset);
                store_u32(e + kEntrySize, 0);
                // Recovers the child's queue index from the record offset the first walk gave it.
                const size_t child_index = child->record_offset / kDirectoryRecordSize;
                parent_of[child_index] = dir->record_offset;
                self_entry[child_index] = at;
            } else {
                const std::vector<uint8_t>& data = *child->data;
                // Keeps every data offset and the data area itself within 32 bits.
                if (data.size() > 0xFFFFFFFFull - layout.data.size()) {
                    error = "archive too large";
                    return false;
                }
                store_u32(e + kEntryDataOffset, uint32_t(layout.data.size()));
                store_u32(e + kEntrySize, uint32_t(data.size()));
                std::vector<uint8_t> packed;
                // Only data longer than the packed header is tried, and the packed form is kept
                // only when strictly smaller; the entry size always stays the original size.
                if (may_compress && data.size() > kPackedHeaderSize) packed = packed_block_encode(data.data(), data.size());
                if (!packed.empty() && packed.size() < data.size()) {
                    compressed = uint32_t(packed.size());
                    layout.data.insert(layout.data.end(), packed.begin(), packed.end());
                } else {
                    layout.data.insert(layout.data.end(), data.begin(), data.end());
                }
            }
            if (options.version >= 2) store_u32(e + kEntryCompressedSize, compressed);
        }
    }
    for (size_t q = 0; q < queue.size(); ++q) {
        uint8_t* d = layout.directories.data() + q * kDirectoryRecordSize;
        store_u32(d + kDirectorySelf, self_entry[q]);
        store_u32(d + kDirectoryParent, parent_of[q]);
        store_u32(d + kDirectoryCount, uint32_t(queue[q]->children.size()));
        store_u32(d + kDirectoryFirst, queue[q]->first_entry);
    }

    // The data area starts right after the header, and the table block follows it; file_table and
    // directory_table are offsets inside that block.
    const uint64_t table_offset = kArchiveHeaderSize + uint64_t(layout.data.size());
    const uint64_t table_size = layout.names.size() + layout.files.size() + layout.directories.size();
    if (table_offset + table_size > 0xFFFFFFFFull) {
        error = "archive too large";
        return false;
    }
    if (table_size > kArchiveMaxTableSize) {
        error = "too many entries or names (the table block would pass 64 MiB)";
        return false;
    }
    ArchiveHeader header;
    header.signature = kArchiveSignature;
    header.version = options.version;
    header.table_size = uint32_t(table_size);
    header.data_offset = kArchiveHeaderSize;
    header.table_offset = uint32_t(table_offset);
    header.file_table = uint32_t(layout.names.size());
    header.directory_table = uint32_t(layout.names.size() + layout.files.size());

    out.assign(kArchiveHeaderSize, 0);
    archive_store_header(header, out.data());
    out.insert(out.end(), layout.data.begin(), layout.data.end());
    out.insert(out.end(), layout.names.begin(), layout.names.end());
    out.insert(out.end(), layout.files.begin(), layout.files.end());
    out.insert(out.end(), layout.directories.begin(), layout.directories.end());
    // Scrambling covers the whole image, header included.
    if (options.scramble) {
        uint8_t key[kArchiveKeySize];
        if (options.alternate_key)
            archive_alternate_key(key);
        else
            archive_default_key(key);
        archive_scramble(out.data(), out.size(), 0, key);
    }
    return true;
}
