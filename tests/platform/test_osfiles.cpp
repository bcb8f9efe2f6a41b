/*
 * Checks a file system that maps names, written with either separator and in any letter case, onto
 * one host directory. The fixture builds a small tree in a temporary directory, and the tests
 * reach it both through the file system and directly through the host, so that each side can
 * confirm the other. An opened or created file is used until one close() or discard() and not
 * touched afterwards. Content written to a created file shows up under its name only after a
 * close() that succeeds.
 */
#include "platform/osfiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

class OSFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp() writes the final name over the X characters, so it needs a writable array
        // rather than a string literal.
        char tmpl[] = "/tmp/kv-osfiles.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        base_ = tmpl;
        disk_ = base_ + "/disk";
        mkdir(disk_.c_str(), 0755);
        mkdir((disk_ + "/Menu").c_str(), 0755);
        put(disk_ + "/7E2F05~1", "password file");
        put(disk_ + "/Menu/Logo.PNG", "logo bytes");
        put(base_ + "/outside.txt", "secret");
        // The root is disk_, not base_, so outside.txt lies one level above it and shows whether a
        // name got out.
        fs_.reset(new OSFileSystem(disk_));
    }
    void TearDown() override { system(("rm -rf '" + base_ + "'").c_str()); }

    static void put(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // Reads through the host and bypasses the class under test. A missing file gives an empty
    // string, just like an empty one.
    static std::string get(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Reads the whole file that the disk opens by `name`, or "<none>".
    std::string readByName(const char* name) {
        OSFile* f = fs_->open(name, 0);
        if (f == nullptr)
            return "<none>";
        std::string out;
        // The small buffer forces several reads in a row: the 13 bytes of "password file" need at
        // least four.
        char buf[4];
        uint32_t done = 0;
        while (f->read(buf, sizeof buf, done) && done > 0)
            out.append(buf, done);
        // The loop ends on a failed read as well as at the end of the file; the error code tells
        // the two apart.
        EXPECT_EQ(f->error(), 0u);
        f->close();
        return out;
    }

    std::string base_, disk_;
    std::unique_ptr<OSFileSystem> fs_;
};

TEST_F(OSFilesTest, NamesMatchWithoutRegardToCaseAndBothSeparators) {
    ASSERT_TRUE(fs_->valid());
    EXPECT_EQ(readByName("\\7E2F05~1"), "password file");
    EXPECT_EQ(readByName("\\7e2f05~1"), "password file");
    EXPECT_EQ(readByName("7E2F05~1"), "password file");
    EXPECT_EQ(readByName("\\menu\\logo.png"), "logo bytes");
    EXPECT_EQ(readByName("/MENU/LOGO.PNG"), "logo bytes");
    EXPECT_EQ(readByName("Menu/logo.Png"), "logo bytes");
}

// Needs a host file system that distinguishes case, or the two puts would write one file. "A.txt"
// matches neither name exactly, and "A.TXT" sorts first because 'A' is 0x41 and 'a' is 0x61.
TEST_F(OSFilesTest, ExactNameWinsOverOneDifferingInCase) {
    put(disk_ + "/a.txt", "lower");
    put(disk_ + "/A.TXT", "upper");
    EXPECT_EQ(readByName("A.TXT"), "upper");
    EXPECT_EQ(readByName("a.txt"), "lower");
    EXPECT_EQ(readByName("A.txt"), "upper"); // the smallest of the equal names
}

TEST_F(OSFilesTest, NamesThatCouldLeaveTheDiskAreRefusedLikeMissingFiles) {
    ASSERT_EQ(symlink((base_ + "/outside.txt").c_str(), (disk_ + "/link.txt").c_str()), 0);
    // The first link leads to a file outside the disk and this one to the directory holding it, so
    // a link is tried both as the last part of a name and as an inner part.
    ASSERT_EQ(symlink(base_.c_str(), (disk_ + "/up").c_str()), 0);
    const std::string absolute = base_ + "/outside.txt";
    const char* refused[] = {
        "..\\outside.txt",
        "\\..\\outside.txt",
        "menu\\..\\..\\outside.txt",
        "../outside.txt",
        "C:\\outside.txt",
        "c:outside.txt",
        "menu:logo.png",
        absolute.c_str(),
        "link.txt",
        "up\\outside.txt",
        "7E2F05\x01~1",
        "menu\\\\logo.png",
        "menu\\",
        "\\",
        "",
        ".\\7E2F05~1",
        "...",
        "menu",
        "missing.txt",
        "\\missing\\x",
    };
    for (const char* name : refused) {
        EXPECT_EQ(fs_->open(name, 0), nullptr) << name;
        // create() has to refuse the same names, since it could otherwise write outside the disk.
        // The one file that may be made is discarded, so it never gets its name.
        OSFile* created = fs_->create(name, 0, 0);
        if (created != nullptr) {
            created->discard();
            // Only a plain missing name may be created.
            EXPECT_TRUE(std::string(name) == "missing.txt") << name;
        }
    }
    EXPECT_EQ(fs_->open(nullptr, 0), nullptr);
    EXPECT_EQ(get(base_ + "/outside.txt"), "secret");
}

TEST_F(OSFilesTest, ExistsAlsoAnswersForWhatCannotBeOpened) {
    ASSERT_EQ(symlink((base_ + "/outside.txt").c_str(), (disk_ + "/link.txt").c_str()), 0);
    ASSERT_EQ(symlink(base_.c_str(), (disk_ + "/up").c_str()), 0);
    // Opening a FIFO for reading normally waits for a writer, so open() must turn it away without
    // blocking or this test would hang.
    ASSERT_EQ(mkfifo((disk_ + "/pipe").c_str(), 0600), 0);
    put(disk_ + "/empty", "");
    struct Case {
        const char* name;
        bool exists;
        int64_t size;
        bool opens;
    } cases[] = {
        {"\\7e2f05~1", true, 13, true},
        {"menu\\logo.png", true, 10, true},
        {"empty", true, 0, true},
        {"menu", true, -1, false},
        {"link.txt", true, -1, false},
        {"PIPE", true, -1, false},
        {"missing.txt", false, -1, false},
        {"\\missing\\x", false, -1, false},
        {"..\\outside.txt", false, -1, false},
        {"up\\outside.txt", false, -1, false},
        {"menu\\\\logo.png", false, -1, false},
        {"", false, -1, false},
    };
    for (const Case& c : cases) {
        // 99 is none of the expected sizes, so the check also proves that exists() sets the size
        // to -1 when it has none to give.
        int64_t size = 99;
        EXPECT_EQ(fs_->exists(c.name, &size), c.exists) << c.name;
        EXPECT_EQ(size, c.size) << c.name;
        EXPECT_EQ(fs_->exists(c.name), c.exists) << c.name;
        OSFile* f = fs_->open(c.name);
        EXPECT_EQ(f != nullptr, c.opens) << c.name;
        if (f)
            f->close();
    }
    EXPECT_FALSE(fs_->exists(nullptr));
}

TEST_F(OSFilesTest, ReadSeekAndSize) {
    put(disk_ + "/ten.bin", "0123456789");
    OSFile* f = fs_->open("TEN.BIN", 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->size(), 10);
    char buf[8];
    uint32_t done = 0;
    EXPECT_TRUE(f->read(buf, 4, done));
    EXPECT_EQ(done, 4u);
    // Three bytes before the end of ten is position 7, so the next request for 8 bytes gets only
    // "789" and still succeeds.
    EXPECT_EQ(f->seek(-3, OSFileOrigin::End), 7);
    EXPECT_TRUE(f->read(buf, 8, done));
    EXPECT_EQ(std::string(buf, done), "789");
    // A read at the end of the file succeeds with 0 bytes; callers must not take that for an
    // error.
    EXPECT_TRUE(f->read(buf, 8, done));
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(f->seek(-1, OSFileOrigin::Begin), -1);
    EXPECT_EQ(f->error(), kOSFileErrorSeek);
    EXPECT_FALSE(f->write("x", 1, done));
    EXPECT_EQ(f->error(), kOSFileErrorSeek); // the first failure stays
    // For a file opened for reading, a recorded error does not make close() fail, unlike for a
    // created file.
    EXPECT_TRUE(f->close());
    EXPECT_EQ(get(disk_ + "/ten.bin"), "0123456789");
}

// The process's read system calls so far.
static long readCalls() {
    std::ifstream io("/proc/self/io");
    std::string field;
    long value = -1;
    while (io >> field >> value)
        if (field == "syscr:")
            return value;
    return -1;
}

TEST_F(OSFilesTest, ReadsAreBufferedAndSeeksKeepTheirPlace) {
    std::string data(200000, '\0');
    // As 7 and 26 share no factor, the pattern starts a, h, o, v, c and repeats only after 26
    // bytes, so data taken from a slightly wrong offset does not match.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = char('a' + i * 7 % 26);
    put(disk_ + "/big.ini", data);
    OSFile* f = fs_->open("big.ini", 0);
    ASSERT_NE(f, nullptr);
    const long before = readCalls();
    std::string got;
    char c;
    uint32_t done = 0;
    while (f->read(&c, 1, done) && done == 1)
        got += c;
    const long calls = readCalls() - before;
    EXPECT_EQ(got, data);
    ASSERT_GE(before, 0);
    // Fewer than 100 calls for 200000 bytes means more than 2000 bytes per call. The count covers
    // the whole process, including the reads of the counter file itself.
    EXPECT_LT(calls, 100); // not one call per byte

    // The position seen by seeks counts what the caller took, not what was
    // buffered; reads after a seek and reads larger than the buffer agree.
    EXPECT_EQ(f->seek(10, OSFileOrigin::Begin), 10);
    char buf[5];
    EXPECT_TRUE(f->read(buf, 5, done));
    EXPECT_EQ(std::string(buf, done), data.substr(10, 5));
    // Five bytes read from 10 leave the position at 15, and two back from there is 13, however
    // much has been buffered.
    EXPECT_EQ(f->seek(0, OSFileOrigin::Current), 15);
    EXPECT_EQ(f->seek(-2, OSFileOrigin::Current), 13);
    std::string large(100000, '\0');
    EXPECT_TRUE(f->read(&large[0], uint32_t(large.size()), done));
    EXPECT_EQ(done, large.size());
    EXPECT_EQ(large, data.substr(13, large.size()));
    // 13 + 100000; the file has 200000 bytes, so the large read could be filled completely.
    EXPECT_EQ(f->seek(0, OSFileOrigin::Current), 100013);
    EXPECT_EQ(f->error(), 0u);
    f->discard();
}

TEST_F(OSFilesTest, CreatedFileTakesItsNameOnlyWhenClosed) {
    put(disk_ + "/Menu/SETTINGS.INI", "old");
    OSFile* f = fs_->create("\\menu\\settings.ini", 0, 0);
    ASSERT_NE(f, nullptr);
    uint32_t done = 0;
    EXPECT_TRUE(f->write("new\r\n", 5, done));
    EXPECT_EQ(done, 5u);
    EXPECT_EQ(f->size(), 5);
    EXPECT_EQ(get(disk_ + "/Menu/SETTINGS.INI"), "old");
    // A created file cannot be read, and this one failed call is enough to make the close() below
    // drop the new content.
    EXPECT_FALSE(f->read(nullptr, 0, done));
    EXPECT_EQ(f->error(), kOSFileErrorUnsupported);
    // A file that failed is not kept: the old one stays.
    EXPECT_FALSE(f->close());
    EXPECT_EQ(get(disk_ + "/Menu/SETTINGS.INI"), "old");

    f = fs_->create("\\menu\\settings.ini", 0, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->write("new\r\n", 5, done));
    EXPECT_TRUE(f->close());
    // The file keeps the spelling it already had on the disk, although create() was given lower
    // case.
    EXPECT_EQ(get(disk_ + "/Menu/SETTINGS.INI"), "new\r\n");
    EXPECT_EQ(readByName("menu\\Settings.ini"), "new\r\n");

    f = fs_->create("MENU\\SETTINGS.INI", 0, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->write("dropped", 7, done));
    f->discard();
    EXPECT_EQ(get(disk_ + "/Menu/SETTINGS.INI"), "new\r\n");

    // Nothing but the one file is left in the directory.
    EXPECT_EQ(system(("test $(ls -A '" + disk_ + "/Menu' | wc -l) -eq 2").c_str()), 0);
}

TEST_F(OSFilesTest, CreateNeedsAnExistingDirectoryAndRefusesDirectories) {
    EXPECT_EQ(fs_->create("\\nodir\\file.txt", 0, 0), nullptr);
    EXPECT_EQ(fs_->create("MENU", 0, 0), nullptr);
    // With no existing name to match, the caller's spelling is used as it is.
    OSFile* f = fs_->create("\\New.Txt", 0, 0);
    ASSERT_NE(f, nullptr);
    uint32_t done = 0;
    EXPECT_TRUE(f->write("abc", 3, done));
    EXPECT_TRUE(f->close());
    EXPECT_EQ(get(disk_ + "/New.Txt"), "abc");
}

// Works on the process-wide OSFiles() instead of a fixture's tree. The probe is written to the
// directory current now, so the test holds only while nothing run earlier has changed that
// directory.
TEST(OSFilesProcess, BootDiskIsTheDirectoryCurrentAtLoad) {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    const std::string name = "kv-osfiles-probe.txt";
    std::ofstream(std::string(cwd) + "/" + name) << "here";
    OSFile* f = OSFiles().open(name.c_str(), 0);
    ASSERT_NE(f, nullptr);
    f->close();
    unlink((std::string(cwd) + "/" + name).c_str());
}

} // namespace
