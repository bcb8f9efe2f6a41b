// Small ZIP archives for the resource library's tests, written with libzip.
#pragma once

#include <zip.h>

#include <string>
#include <vector>

namespace kvtest {

struct ZipEntry {
    std::string name;
    std::string data;
    bool deflate = true;
};

// The bytes of a ZIP archive holding the entries.
inline std::string makeZip(const std::vector<ZipEntry>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(buffer);
    zip_t* z = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    for (const ZipEntry& e : entries) {
        zip_source_t* s = zip_source_buffer(z, e.data.data(), e.data.size(), 0);
        const zip_int64_t i = zip_file_add(z, e.name.c_str(), s, ZIP_FL_OVERWRITE);
        zip_set_file_compression(z, static_cast<zip_uint64_t>(i), e.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                 0);
    }
    zip_close(z);
    zip_source_open(buffer);
    zip_source_seek(buffer, 0, SEEK_END);
    std::string out(static_cast<size_t>(zip_source_tell(buffer)), '\0');
    zip_source_seek(buffer, 0, SEEK_SET);
    zip_source_read(buffer, &out[0], out.size());
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return out;
}

// Text of n bytes that compresses, but not to nothing.
inline std::string sampleText(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += static_cast<char>('a' + (i * 7 + i / 13) % 26);
    return s;
}

// A module file: code bytes followed by the archive (offsets not moved).
inline std::string moduleWithArchive(const std::vector<ZipEntry>& entries) {
    return std::string("\x7f"
                       "ELF module code ") +
           sampleText(3000) + makeZip(entries);
}

// A path in the form the resource library takes: each byte one unit.
inline std::u16string archivePath(const std::string& path) {
    std::u16string w;
    for (unsigned char c : path)
        w += static_cast<char16_t>(c);
    return w;
}

} // namespace kvtest
