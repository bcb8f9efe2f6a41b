// Every markup file of the resources and of the tests (*.xml below
// resources/ and tests/), written as binary markup by the build's writer
// (versions 1 and 2) and read back, gives the same element tree as the text
// reader. A file that the text reader refuses, the writer refuses too.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <vector>

#include "markup_test_util.h"
#include "resource_test_util.h"

using markup_test::dump;
using namespace resource_test;

namespace {

// This file lies at <source>/tests/runtime/markup/.
std::string source_root() {
    std::string f = __FILE__;
    return f.substr(0, f.rfind("/tests/runtime/markup/"));
}

std::string tool_path(const std::string& tool) {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string self(buf, n > 0 ? std::size_t(n) : 0);
    return self.substr(0, self.rfind('/')) + "/../tools/" + tool;
}

void markup_files(const std::string& dir, std::vector<std::string>& files) {
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..")
                continue;
            if (e->d_type == DT_DIR)
                markup_files(dir + "/" + name, files);
            else if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0)
                files.push_back(dir + "/" + name);
        }
        closedir(d);
    }
}

struct read_outcome {
    bool ok;
    std::string tree;
    bool consumed; // every byte of the input was read
};

read_outcome read_bytes(const std::string& bytes) {
    buf_ifile<char> in(bytes.data(), uint32_t(bytes.size()), false);
    xml_document doc;
    unsigned line, column;
    read_outcome r;
    r.ok = parse_xml(doc, in, line, column);
    r.tree = dump(doc.root());
    r.consumed = in.seek_cur(0) == int64_t(bytes.size());
    return r;
}

TEST(MarkupRoundTrip, BinaryFormGivesTheTextReadersTree) {
    std::vector<std::string> files;
    markup_files(source_root() + "/resources", files);
    const std::size_t resources = files.size();
    markup_files(source_root() + "/tests", files);
    ASSERT_GE(resources, 1u);
    ASSERT_GE(files.size() - resources, 3u);
    temp_dir dir;
    for (const std::string& file : files) {
        const read_outcome text = read_bytes(read_file(file));
        for (const char* version : {"", "--v2 "}) {
            const std::string out = dir.file("out.bxml");
            const std::string cmd =
                "'" + tool_path("kv-bxml") + "' " + version + "'" + file + "' '" + out + "' 2>/dev/null";
            const int status = std::system(cmd.c_str());
            if (!text.ok) {
                EXPECT_NE(status, 0) << file << ": the writer takes what the reader refuses";
                continue;
            }
            ASSERT_EQ(status, 0) << cmd;
            const read_outcome binary = read_bytes(read_file(out));
            EXPECT_TRUE(binary.ok) << file << " " << version;
            EXPECT_TRUE(binary.consumed) << file << " " << version;
            EXPECT_EQ(binary.tree, text.tree) << file << " " << version;
        }
    }
}

} // namespace
