// kv-archive create ARCHIVE NAME=PATH...
//   Packs the files into a new ZIP archive, each under its NAME, in the order
//   given. Every input is read before anything is written; the archive is
//   built in memory and then written whole.
// kv-archive append MODULE ARCHIVE
//   Appends the archive to the module file and moves the archive's offsets by
//   the module's size, so that the module file itself is a valid ZIP archive
//   that a ZIP reader (libzip's zip_open) opens in place. An archive appended
//   earlier is replaced, so running the step twice gives the same file.
//
// Both write their output under a temporary name and rename it, so an output
// is complete or untouched; bad input ends with a message naming the file and
// the offset or argument, and exit status 1.

#include <sys/stat.h>
#include <zip.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tools/common/tool_support.h"

namespace {

using kvtool::Failure;
using kvtool::readLe16;
using kvtool::readLe32;
using Bytes = std::vector<unsigned char>;

// The fixed time stamp of every entry (2000-01-01 00:00 UTC), so that the
// same inputs give the same archive.
constexpr time_t kEntryTime = 946684800;

constexpr uint32_t kLocalHeader = 0x04034b50;
constexpr uint32_t kCentralHeader = 0x02014b50;
constexpr uint32_t kEndRecord = 0x06054b50;
constexpr size_t kEndRecordSize = 22;
constexpr size_t kCentralHeaderSize = 46;

// Where a ZIP archive lies in a buffer whose offsets count from its start.
struct ZipLayout {
    size_t start = 0;     // first local header
    size_t endRecord = 0; // the end-of-central-directory record
    size_t directory = 0; // the central directory
    std::vector<size_t> centralHeaders;
};

std::string at(const std::string& file, size_t offset, const std::string& what) {
    return file + ": offset " + std::to_string(offset) + ": " + what;
}

// Reads the end record and the central directory of the archive that ends
// the buffer. Returns false (with the reason) when the buffer does not end
// with an archive this tool can move.
bool findArchive(const Bytes& b, const std::string& file, ZipLayout& layout, std::string& why) {
    if (b.size() < kEndRecordSize) {
        why = file + ": too short for a ZIP archive";
        return false;
    }
    const size_t lowest = b.size() - kEndRecordSize > 65535 ? b.size() - kEndRecordSize - 65535 : 0;
    size_t end = SIZE_MAX;
    for (size_t p = b.size() - kEndRecordSize + 1; p-- > lowest;) {
        if (readLe32(&b[p]) == kEndRecord && p + kEndRecordSize + readLe16(&b[p + 20]) == b.size()) {
            end = p;
            break;
        }
    }
    if (end == SIZE_MAX) {
        why = file + ": no ZIP end record at the end of the file";
        return false;
    }
    const uint16_t entries = readLe16(&b[end + 10]);
    const uint32_t dirSize = readLe32(&b[end + 12]);
    const uint32_t dirOffset = readLe32(&b[end + 16]);
    if (readLe16(&b[end + 4]) != 0 || readLe16(&b[end + 6]) != 0 || readLe16(&b[end + 8]) != entries) {
        why = at(file, end, "multi-part ZIP archives are not supported");
        return false;
    }
    if (entries == 0xFFFF || dirSize == 0xFFFFFFFF || dirOffset == 0xFFFFFFFF) {
        why = at(file, end, "ZIP64 archives are not supported");
        return false;
    }
    if (uint64_t(dirOffset) + dirSize != end) {
        why = at(file, end, "the central directory does not end at the end record");
        return false;
    }
    layout = ZipLayout();
    layout.endRecord = end;
    layout.directory = dirOffset;
    layout.start = dirOffset;
    size_t p = dirOffset;
    for (uint16_t i = 0; i < entries; ++i) {
        if (p + kCentralHeaderSize > end || readLe32(&b[p]) != kCentralHeader) {
            why = at(file, p, "bad central directory entry");
            return false;
        }
        const size_t next =
            p + kCentralHeaderSize + readLe16(&b[p + 28]) + readLe16(&b[p + 30]) + readLe16(&b[p + 32]);
        const uint32_t local = readLe32(&b[p + 42]);
        if (next > end) {
            why = at(file, p, "central directory entry runs past the directory");
            return false;
        }
        if (readLe32(&b[p + 20]) == 0xFFFFFFFF || readLe32(&b[p + 24]) == 0xFFFFFFFF || local == 0xFFFFFFFF) {
            why = at(file, p, "ZIP64 entries are not supported");
            return false;
        }
        if (local + size_t(30) > dirOffset || readLe32(&b[local]) != kLocalHeader) {
            why = at(file, p,
                     "entry's local header offset " + std::to_string(local) + " is not a local header");
            return false;
        }
        layout.start = std::min<size_t>(layout.start, local);
        layout.centralHeaders.push_back(p);
        p = next;
    }
    if (p != end) {
        why = at(file, p, "the central directory holds more than its entries");
        return false;
    }
    return true;
}

bool validName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.back() == '/')
        return false;
    size_t segment = 0;
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '/') {
            const std::string part = name.substr(segment, i - segment);
            if (part.empty() || part == "." || part == "..")
                return false;
            segment = i + 1;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c <= 0x20 || c >= 0x7F || c == '\\')
            return false;
    }
    return true;
}

[[noreturn]] void zipFailure(const std::string& file, zip_error_t* error) {
    const std::string message = file + ": " + zip_error_strerror(error);
    zip_error_fini(error);
    throw Failure(message);
}

Bytes buildArchive(const std::string& file, const std::vector<std::string>& names,
                   const std::vector<Bytes>& contents) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer)
        zipFailure(file, &error);
    zip_source_keep(buffer);
    zip_t* zip = zip_open_from_source(buffer, ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) {
        zip_source_free(buffer);
        zipFailure(file, &error);
    }
    auto fail = [&](const std::string& what) {
        const std::string message = file + ": " + what + ": " + zip_strerror(zip);
        zip_discard(zip);
        zip_source_free(buffer);
        zip_error_fini(&error);
        throw Failure(message);
    };
    for (size_t i = 0; i < names.size(); ++i) {
        zip_source_t* data = zip_source_buffer(zip, contents[i].data(), contents[i].size(), 0);
        if (!data)
            fail("cannot add " + names[i]);
        const zip_int64_t index = zip_file_add(zip, names[i].c_str(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(data);
            fail("cannot add " + names[i]);
        }
        if (zip_file_set_mtime(zip, static_cast<zip_uint64_t>(index), kEntryTime, 0) != 0)
            fail("cannot set the time of " + names[i]);
    }
    if (zip_close(zip) != 0)
        fail("cannot build the archive");
    Bytes bytes;
    zip_stat_t stat;
    if (zip_source_stat(buffer, &stat) != 0 || zip_source_open(buffer) != 0) {
        zip_error_set(&error, ZIP_ER_READ, 0);
        zip_source_free(buffer);
        zipFailure(file, &error);
    }
    bytes.resize(stat.size);
    const zip_int64_t got = zip_source_read(buffer, bytes.data(), bytes.size());
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    if (got < 0 || static_cast<zip_uint64_t>(got) != stat.size)
        throw Failure(file + ": cannot read back the archive built in memory");
    return bytes;
}

int create(int argc, char** argv) {
    const std::string file = argv[2];
    std::vector<std::string> names;
    std::vector<Bytes> contents;
    std::set<std::string> seen;
    for (int i = 3; i < argc; ++i) {
        const std::string argument = argv[i];
        const size_t equals = argument.find('=');
        if (equals == std::string::npos)
            throw Failure("argument " + std::to_string(i - 2) + " \"" + argument + "\": expected NAME=PATH");
        const std::string name = argument.substr(0, equals);
        if (!validName(name))
            throw Failure("argument " + std::to_string(i - 2) + ": \"" + name +
                          "\" is not a valid entry name (printable ASCII, '/' between parts, no . or ..)");
        if (!seen.insert(name).second)
            throw Failure("argument " + std::to_string(i - 2) + ": entry " + name + " given twice");
        names.push_back(name);
        contents.push_back(kvtool::readFile(argument.substr(equals + 1)));
    }
    if (names.empty())
        throw Failure(file + ": no files to pack");
    kvtool::writeFileAtomically(file, buildArchive(file, names, contents));
    return 0;
}

int append(char** argv) {
    const std::string moduleFile = argv[2];
    const std::string archiveFile = argv[3];
    Bytes module = kvtool::readFile(moduleFile);
    Bytes archive = kvtool::readFile(archiveFile);
    struct stat info;
    if (::stat(moduleFile.c_str(), &info) != 0)
        throw Failure(moduleFile + ": cannot read its mode");

    ZipLayout layout;
    std::string why;
    if (!findArchive(archive, archiveFile, layout, why))
        throw Failure(why);
    if (layout.start != 0)
        throw Failure(at(archiveFile, 0, "data before the first entry"));

    ZipLayout earlier;
    std::string ignored;
    if (findArchive(module, moduleFile, earlier, ignored))
        module.resize(earlier.start);
    if (module.empty())
        throw Failure(moduleFile + ": holds no module (empty, or an archive only)");

    const uint64_t shift = module.size();
    if (shift + archive.size() > 0xFFFFFFFFu)
        throw Failure(moduleFile + ": module and archive together exceed what a ZIP archive can address");
    for (size_t header : layout.centralHeaders) {
        unsigned char* field = &archive[header + 42];
        kvtool::writeLe32(field, readLe32(field) + static_cast<uint32_t>(shift));
    }
    unsigned char* directory = &archive[layout.endRecord + 16];
    kvtool::writeLe32(directory, readLe32(directory) + static_cast<uint32_t>(shift));

    module.insert(module.end(), archive.begin(), archive.end());
    kvtool::writeFileAtomically(moduleFile, module, info.st_mode & 07777, true);
    return 0;
}

int archiveMain(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "create") == 0)
        return create(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "append") == 0)
        return append(argv);
    std::fprintf(stderr, "usage: kv-archive create ARCHIVE NAME=PATH...\n"
                         "       kv-archive append MODULE ARCHIVE\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) { return kvtool::runTool("kv-archive", archiveMain, argc, argv); }
