// Helpers of the resource tests: ZIP archives written with libzip into a
// temporary directory.
#pragma once

#include <unistd.h>
#include <zip.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace resource_test {

// A temporary directory removed with the object.
class temp_dir {
public:
    temp_dir()
    {
        char tmpl[] = "/tmp/kv_markup_XXXXXX";
        path_ = mkdtemp(tmpl) ? tmpl : "";
    }
    ~temp_dir()
    {
        if (!path_.empty())
            std::system(("rm -rf '" + path_ + "'").c_str());
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Writes a ZIP archive of (name, bytes) entries, stored without compression.
inline bool write_zip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        return false;
    for (const auto& e : entries) {
        zip_source_t* src = zip_source_buffer(z, e.second.data(), e.second.size(), 0);
        const zip_int64_t index = src ? zip_file_add(z, e.first.c_str(), src, ZIP_FL_OVERWRITE) : -1;
        if (index < 0 || zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0) != 0) {
            zip_discard(z);
            return false;
        }
    }
    return zip_close(z) == 0;
}

inline std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_file(const std::string& path, const std::string& data)
{
    std::ofstream(path, std::ios::binary) << data;
}

// The archive path of a host file as the resource library takes it.
inline std::u16string archive_path(const std::string& path) { return std::u16string(path.begin(), path.end()); }

// A message file: count, data size, offsets, data.
inline std::string message_file(uint32_t count, const std::vector<uint32_t>& offsets, const std::string& data)
{
    std::string f;
    auto le = [&f](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f += char((v >> (8 * i)) & 0xFF);
    };
    le(count);
    le(uint32_t(data.size()));
    for (uint32_t o : offsets)
        le(o);
    return f + data;
}

} // namespace resource_test
