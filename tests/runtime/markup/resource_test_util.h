// Helpers of the resource tests: ZIP archives written with libzip into a
// temporary directory.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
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
    temp_dir() {
        char tmpl[] = "/tmp/kv_markup_XXXXXX";
        path_ = mkdtemp(tmpl) ? tmpl : "";
    }
    ~temp_dir() {
        if (!path_.empty())
            std::system(("rm -rf '" + path_ + "'").c_str());
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Writes a ZIP archive of (name, bytes) entries, stored without compression.
inline bool write_zip(const std::string& path,
                      const std::vector<std::pair<std::string, std::string>>& entries) {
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

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_file(const std::string& path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
}

// The archive path of a host file as the resource library takes it.
inline std::u16string archive_path(const std::string& path) {
    return std::u16string(path.begin(), path.end());
}

// A message file: count, data size, offsets, data.
inline std::string message_file(uint32_t count, const std::vector<uint32_t>& offsets,
                                const std::string& data) {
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

inline std::string self_path() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, std::size_t(n)) : std::string();
}

// Runs a copy of this program with the given archive appended in place of
// its own (by the build's archive tool), with the arguments and the
// environment variable KV_MARKUP_CHILD=child; answers the wait status, or a
// negative number when the copy could not be made.
inline int run_copy_with_archive(const temp_dir& dir,
                                 const std::vector<std::pair<std::string, std::string>>& entries,
                                 const std::vector<std::string>& args, const char* child = "1") {
    const std::string self = self_path();
    const std::string tool = self.substr(0, self.rfind('/')) + "/../tools/kv-archive";
    const std::string copy = dir.file("copy");
    const std::string zip = dir.file("archive.zip");
    write_file(copy, read_file(self));
    chmod(copy.c_str(), 0700);
    if (!write_zip(zip, entries))
        return -1;
    const std::string append = "'" + tool + "' append '" + copy + "' '" + zip + "' >/dev/null 2>&1";
    if (std::system(append.c_str()) != 0)
        return -2;
    const pid_t pid = fork();
    if (pid == 0) {
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        setenv("KV_MARKUP_CHILD", child, 1);
        std::vector<char*> argv{const_cast<char*>(copy.c_str())};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(copy.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

} // namespace resource_test
