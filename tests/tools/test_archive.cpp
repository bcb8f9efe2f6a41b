// The archive builder: an archive appended to a module opens with libzip from
// the module file, an earlier archive is replaced, and bad input is refused
// without a partial output.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <map>
#include <string>
#include <vector>

#include "tests/tools/tool_test_support.h"

namespace {

using kvtest::ScratchDir;

std::map<std::string, std::string> readZip(const std::string& path) {
    std::map<std::string, std::string> out;
    int error = 0;
    // ZIP_CHECKCONS makes libzip run stricter consistency checks when it opens the file. A failure
    // is recorded and an empty map returned, so the caller's size check stops the test before it
    // looks up an entry.
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip) {
        ADD_FAILURE() << path << ": libzip cannot open it (error " << error << ")";
        return out;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat);
        zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        // The buffer must have its full size before zip_fread writes into it. An entry that cannot
        // be opened stays filled with zero bytes.
        std::string data(stat.size, '\0');
        if (file) {
            EXPECT_EQ(zip_fread(file, data.data(), stat.size), static_cast<zip_int64_t>(stat.size));
            zip_fclose(file);
        }
        // The map is keyed by name, so entries with equal names would collapse into one.
        out[stat.name] = data;
    }
    zip_close(zip);
    return out;
}

std::string pseudoRandom(size_t n, unsigned seed) {
    std::string out(n, '\0');
    for (auto& c : out) {
        // A linear congruential generator: the same size and seed give the same bytes on each run,
        // and unsigned overflow wraps by definition. The byte is taken from bits 16 to 23 because
        // the lowest bits of such a generator repeat quickly.
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return out;
}

kvtest::ToolResult archive(std::vector<std::string> args) {
    // The program path has to come first in the argument list; args is a copy, so the caller's
    // list is left alone.
    args.insert(args.begin(), KV_ARCHIVE);
    return kvtest::runTool(args);
}

class ArchiveBuilder : public ::testing::Test {
protected:
    void SetUp() override {
        kvtest::writeBytes(dir.file("a.txt"), "first resource\n");
        kvtest::writeBytes(dir.file("b.bin"), pseudoRandom(70000, 7));
        // The literal is split because a hex escape takes as many hex digits as follow, and E is
        // one of them.
        module = "\x7F"
                 "ELF" +
                 pseudoRandom(10000, 3);
        kvtest::writeBytes(dir.file("module.so"), module);
        ::chmod(dir.file("module.so").c_str(), 0750);
    }
    // Each test gets its own directory and a fresh module, so tests cannot disturb one another.
    ScratchDir dir;
    std::string module;
};

TEST_F(ArchiveBuilder, AppendedArchiveOpensFromTheModuleFile) {
    ASSERT_EQ(archive({"create", dir.file("res.zip"), "a.txt=" + dir.file("a.txt"),
                       "images/b.png=" + dir.file("b.bin")})
                  .status,
              0);
    // The name inside the archive comes from the left of the equals sign, so b.bin is found as
    // images/b.png.
    const auto packed = readZip(dir.file("res.zip"));
    ASSERT_EQ(packed.size(), 2u);
    EXPECT_EQ(packed.at("a.txt"), "first resource\n");
    EXPECT_EQ(packed.at("images/b.png"), kvtest::readBytes(dir.file("b.bin")));

    const auto result = archive({"append", dir.file("module.so"), dir.file("res.zip")});
    ASSERT_EQ(result.status, 0) << result.errors;
    const std::string file = kvtest::readBytes(dir.file("module.so"));
    // The module's own bytes stay in front unchanged, and the sizes add up exactly, so nothing is
    // inserted between the two parts.
    EXPECT_EQ(file.substr(0, module.size()), module);
    EXPECT_EQ(file.size(), module.size() + kvtest::readBytes(dir.file("res.zip")).size());
    // A ZIP reader starts from the record at the end of the file, which is why the module in front
    // does not get in the way.
    EXPECT_EQ(readZip(dir.file("module.so")), packed);
    struct stat info;
    ASSERT_EQ(::stat(dir.file("module.so").c_str(), &info), 0);
    // The mask drops the file type bits and keeps the permissions, which must survive even if the
    // file is replaced by a new one.
    EXPECT_EQ(info.st_mode & 07777, 0750u);

    // The same inputs give the same archive.
    ASSERT_EQ(archive({"create", dir.file("again.zip"), "a.txt=" + dir.file("a.txt"),
                       "images/b.png=" + dir.file("b.bin")})
                  .status,
              0);
    // Byte equality means that nothing which varies between runs, such as the current time, gets
    // into the archive.
    EXPECT_EQ(kvtest::readBytes(dir.file("again.zip")), kvtest::readBytes(dir.file("res.zip")));
}

TEST_F(ArchiveBuilder, AppendingAgainReplacesTheEarlierArchive) {
    ASSERT_EQ(
        archive({"create", dir.file("one.zip"), "a.txt=" + dir.file("a.txt"), "b.bin=" + dir.file("b.bin")})
            .status,
        0);
    ASSERT_EQ(archive({"create", dir.file("two.zip"), "only.txt=" + dir.file("a.txt")}).status, 0);
    ASSERT_EQ(archive({"append", dir.file("module.so"), dir.file("one.zip")}).status, 0);
    ASSERT_EQ(archive({"append", dir.file("module.so"), dir.file("two.zip")}).status, 0);
    // Had the second archive been put after the first, the file would be longer by the size of
    // one.zip. The builder has to find where the module proper ends.
    EXPECT_EQ(kvtest::readBytes(dir.file("module.so")).size(),
              module.size() + kvtest::readBytes(dir.file("two.zip")).size());
    const auto entries = readZip(dir.file("module.so"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.begin()->first, "only.txt");
}

TEST_F(ArchiveBuilder, RefusesBadInputAndLeavesNoPartialOutput) {
    // An output that already exists shows whether a failed create touches it.
    kvtest::writeBytes(dir.file("old.zip"), "earlier output");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {"missing input file",
         {"a.txt=" + dir.file("a.txt"), "b=" + dir.file("missing.png")},
         dir.file("missing.png")},
        {"no NAME=PATH", {dir.file("a.txt")}, "argument 1"},
        {"parent segment", {"../a.txt=" + dir.file("a.txt")}, "argument 1"},
        {"absolute name", {"/a.txt=" + dir.file("a.txt")}, "argument 1"},
        {"backslash", {"a\\b=" + dir.file("a.txt")}, "argument 1"},
        {"empty name", {"=" + dir.file("a.txt")}, "argument 1"},
        {"name twice", {"a=" + dir.file("a.txt"), "a=" + dir.file("b.bin")}, "argument 2"},
        {"no files", {}, "no files"},
    };
    // The builder counts NAME=PATH arguments from 1 after the output path, so a repeated name is
    // reported at its second use, "argument 2".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"create", dir.file("old.zip")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto result = archive(args);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.errors.find(c.message), std::string::npos) << result.errors;
        EXPECT_EQ(kvtest::readBytes(dir.file("old.zip")), "earlier output");
    }
    // The full listing would also reveal a temporary file left behind by a failed run.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.txt", "b.bin", "module.so", "old.zip"}));
}

TEST_F(ArchiveBuilder, RefusesToAppendWhatIsNotAnArchive) {
    ASSERT_EQ(archive({"create", dir.file("res.zip"), "a.txt=" + dir.file("a.txt")}).status, 0);
    const std::string good = kvtest::readBytes(dir.file("res.zip"));
    // The end record claims a central directory one byte later than it is.
    std::string moved = good;
    // A ZIP end record without a comment is 22 bytes long and holds the directory offset from its
    // byte 16 on. The sixth byte from the end is therefore the lowest byte of that offset.
    moved[moved.size() - 6] = static_cast<char>(moved[moved.size() - 6] + 1);
    // The central directory entry has lost its signature.
    std::string unsigned_ = good;
    // Searching from the back finds the header of the one directory entry. Changing a single byte
    // keeps all sizes and offsets as they were.
    const size_t directory = unsigned_.rfind("PK\x01\x02");
    unsigned_[directory] = 'X';
    struct Case {
        const char* what;
        std::string archive;
        const char* message;
    } cases[] = {
        {"not a ZIP archive", pseudoRandom(300, 9), "no ZIP end record"},
        {"too short", "PK", "too short"},
        {"directory out of place", moved, "offset"},
        {"bad directory entry", unsigned_, "offset"},
        {"data before the first entry", "junk" + good, "offset"},
    };
    // The case with "junk" in front moves the content by four bytes while the stored offsets stay
    // the same, so they no longer agree with the file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kvtest::writeBytes(dir.file("bad.zip"), c.archive);
        const auto result = archive({"append", dir.file("module.so"), dir.file("bad.zip")});
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.errors.find(c.message), std::string::npos) << result.errors;
        // The module must be untouched after each refusal, which also lets the next case start
        // from the same state.
        EXPECT_EQ(kvtest::readBytes(dir.file("module.so")), module);
    }
    const auto missing = archive({"append", dir.file("none.so"), dir.file("res.zip")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.errors.find("none.so"), std::string::npos) << missing.errors;
    // Append needs an existing module and must not create one.
    EXPECT_FALSE(kvtest::exists(dir.file("none.so")));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.txt", "b.bin", "bad.zip", "module.so", "res.zip"}));
}

} // namespace
