// The settings file: reading files with either line end, long lines, empty
// and missing files; writing with "\r\n" line ends; a failed write leaves
// the old file whole.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "runtime/common/settings_file.h"

using namespace FX;

namespace {

// A settings file of the test's own in the boot disk's root (the directory
// the test started in).
class TestRegistry : public FXKRegistry {
public:
    explicit TestRegistry(const std::string& name)
        : FXKRegistry(FXWString(u"app"), FXWString(u"vendor")), name_(name) {}
    FXWString fileName() const override { return FXWString::fromUTF8(name_.c_str()); }
    using FXKRegistry::closeFile;
    using FXKRegistry::openFileForRead;
    using FXKRegistry::readLine;
    using FXKRegistry::uni_file;

    // Writes go through a file that fails after `failAfter` bytes (-1: never).
    long failAfter = -1;

protected:
    uni_file* openFileForWrite(uni_file& file, const FXWString& name) override;

private:
    std::string name_;
};

// A created file of the disk that takes only so many bytes.
class ShortFile : public OSFile {
public:
    ShortFile(OSFile* real, long left) : real_(real), left_(left) {}
    bool read(void*, uint32_t, uint32_t& done) override {
        done = 0;
        return false;
    }
    bool write(const void* buffer, uint32_t count, uint32_t& done) override {
        uint32_t n = count;
        if (left_ >= 0 && long(n) > left_)
            n = uint32_t(left_);
        if (left_ >= 0)
            left_ -= long(n);
        bool ok = real_->write(buffer, n, done);
        return ok && n == count;
    }
    int64_t seek(int64_t, OSFileOrigin) override { return -1; }
    int64_t size() override { return real_->size(); }
    uint32_t error() const override { return real_->error(); }
    bool close() override {
        bool ok = real_->close();
        delete this;
        return ok;
    }
    void discard() override {
        real_->discard();
        delete this;
    }

private:
    OSFile* real_;
    long left_;
};

TestRegistry::uni_file* TestRegistry::openFileForWrite(uni_file& file, const FXWString& name) {
    if (!FXKRegistry::openFileForWrite(file, name))
        return nullptr;
    file.out = new ShortFile(file.out, failAfter);
    return &file;
}

class SettingsFile : public ::testing::Test {
protected:
    std::string name = "kvsettings_" + std::to_string(getpid()) + ".ini";
    void TearDown() override { unlink(name.c_str()); }
    void put(const std::string& bytes) { std::ofstream(name, std::ios::binary) << bytes; }
    std::string get() {
        std::ifstream in(name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(SettingsFile, LineEndsLongLinesEmptyAndMissingFiles) {
    const std::string body =
        "# comment\n[Shell]\nViewMode=3\n  LAYOUTMODE = 2  \n\n[Group Box]\nGroupState=\"a b \\\"c\\\"\"\n";
    std::string crlf;
    for (char c : body)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const std::string& text : {body, crlf}) {
        put(text);
        TestRegistry reg(name);
        ASSERT_TRUE(reg.read());
        EXPECT_EQ(reg.readIntEntry("Shell", "ViewMode", 0), 3);
        EXPECT_EQ(reg.readIntEntry("Shell", "LAYOUTMODE", 0), 2);
        EXPECT_STREQ(reg.readStringEntry("Group Box", "GroupState", ""), "a b \"c\"");
        EXPECT_FALSE(reg.isModified());
    }
    // A value far longer than the line buffer is read whole.
    std::string longValue(5000, 'x');
    put("[S]\r\nlong=" + longValue + "\r\nafter=1\r\n");
    {
        TestRegistry reg(name);
        ASSERT_TRUE(reg.read());
        EXPECT_EQ(std::string(reg.readStringEntry("S", "long", "")), longValue);
        EXPECT_EQ(reg.readIntEntry("S", "after", 0), 1);
    }
    // An empty file gives no entry; a missing one can't be read.
    put("");
    {
        TestRegistry reg(name);
        EXPECT_TRUE(reg.read());
        EXPECT_FALSE(reg.existingSection("S"));
    }
    unlink(name.c_str());
    TestRegistry missing(name);
    EXPECT_FALSE(missing.read());
    TestRegistry::uni_file file;
    EXPECT_EQ(missing.openFileForRead(file, missing.fileName()), nullptr);
}

// A line that is too long or holds a NUL byte is dropped alone: every
// other line reads as usual, whatever the line's length relative to the
// pieces readLine returns.
TEST_F(SettingsFile, DamagedLinesAreDroppedAlone) {
    const std::string nul(1, '\0');
    const std::string cases[] = {
        "bad=" + std::string(70000, 'x'),
        "bad=" + std::string(65536, 'x'),
        "bad=" + std::string(1995, 'x') + nul + "tail",
        "bad=v" + nul,
        nul + "bad=v",
        "bad=" + std::string(3000, 'x') + nul + std::string(3000, 'y'),
    };
    for (const std::string& damaged : cases) {
        put("[S]\r\nbefore=1\r\n" + damaged + "\r\nafter=2\nlast=3");
        TestRegistry reg(name);
        ASSERT_TRUE(reg.read());
        EXPECT_EQ(reg.readIntEntry("S", "before", 0), 1) << damaged.size();
        EXPECT_EQ(reg.readIntEntry("S", "after", 0), 2) << damaged.size();
        EXPECT_EQ(reg.readIntEntry("S", "last", 0), 3) << damaged.size();
        EXPECT_FALSE(reg.existingEntry("S", "bad")) << damaged.size();
    }
    // Just under the limit is still read whole.
    const std::string value(65000, 'v');
    put("[S]\nlong=" + value + "\nafter=2\n");
    TestRegistry reg(name);
    ASSERT_TRUE(reg.read());
    EXPECT_EQ(std::string(reg.readStringEntry("S", "long", "")), value);
    EXPECT_EQ(reg.readIntEntry("S", "after", 0), 2);
}

// Keys that the reader would end early or mistake come back as written.
TEST_F(SettingsFile, KeysRoundTrip) {
    const char* keys[] = {"k=x",   "a b", " lead",    "#hash",    ";semi",
                          "[open", "\"q", "tab\tkey", "\xC3\xA9", "plain"};
    {
        TestRegistry reg(name);
        for (const char* key : keys)
            reg.writeStringEntry("S", key, key);
        ASSERT_TRUE(reg.write());
    }
    EXPECT_NE(get().find("\r\nplain=plain\r\n"), std::string::npos); // plain keys stay plain
    TestRegistry again(name);
    ASSERT_TRUE(again.read());
    for (const char* key : keys)
        EXPECT_STREQ(again.readStringEntry("S", key, "(missing)"), key) << key;
    EXPECT_FALSE(again.existingEntry("S", "k"));
}

TEST_F(SettingsFile, ReadLineCutsLongLinesAndDropsCarriageReturns) {
    put("abcdefgh\r\nij\r\n\r\n");
    TestRegistry reg(name);
    TestRegistry::uni_file file;
    ASSERT_NE(reg.openFileForRead(file, reg.fileName()), nullptr);
    char buffer[5];
    const char* pieces[] = {"abcd", "efgh", "\n", "ij\n", "\n"};
    for (const char* piece : pieces) {
        ASSERT_TRUE(reg.readLine(buffer, sizeof buffer, file));
        EXPECT_STREQ(buffer, piece);
    }
    EXPECT_FALSE(reg.readLine(buffer, sizeof buffer, file));
    EXPECT_STREQ(buffer, "");
    EXPECT_FALSE(reg.readLine(buffer, 0, file));
    reg.closeFile(file, false);

    put("");
    ASSERT_NE(reg.openFileForRead(file, reg.fileName()), nullptr);
    EXPECT_FALSE(reg.readLine(buffer, sizeof buffer, file));
    reg.closeFile(file, false);
}

TEST_F(SettingsFile, WritesCrLfLinesAndKeepsTheOldFileWhenAWriteFails) {
    TestRegistry reg(name);
    reg.writeIntEntry("Shell", "ViewMode", 4);
    reg.writeStringEntry("Shell", "Name", " spaced\tvalue ");
    ASSERT_TRUE(reg.isModified());
    ASSERT_TRUE(reg.write());
    EXPECT_FALSE(reg.isModified());
    const std::string written = get();
    // Entries come in the store's order; every line ends with "\r\n".
    EXPECT_EQ(written.rfind("[Shell]\r\n", 0), 0u);
    EXPECT_NE(written.find("\r\nName=\" spaced\\tvalue \"\r\n"), std::string::npos);
    EXPECT_NE(written.find("\r\nViewMode=4\r\n"), std::string::npos);
    EXPECT_EQ(written.substr(written.size() - 4), "\r\n\r\n");
    for (size_t i = 0; i < written.size(); ++i) {
        if (written[i] == '\n') {
            EXPECT_TRUE(i > 0 && written[i - 1] == '\r') << i;
        }
    }

    // Read back through a fresh store.
    TestRegistry again(name);
    ASSERT_TRUE(again.read());
    EXPECT_STREQ(again.readStringEntry("Shell", "Name", ""), " spaced\tvalue ");

    // The disk takes only part of the next write: the old file stays whole,
    // the store stays modified, and the error is the disk-full one.
    reg.writeIntEntry("Shell", "ViewMode", 5);
    reg.failAfter = 12;
    EXPECT_FALSE(reg.write());
    EXPECT_TRUE(reg.isModified());
    EXPECT_EQ(reg.lastError().GetCode(), FXKRegistry::kDiskFullCode);
    EXPECT_EQ(reg.lastError().GetIds(),
              (uint64_t(FXKRegistry::kDiskFullSecondId) << 32) | FXKRegistry::kDiskFullFirstId);
    icu::UnicodeString text;
    reg.lastError().GetText(text);
    EXPECT_EQ(FXWString(text), FXWString(u"The disk is full."));
    EXPECT_EQ(get(), written);

    // Once the disk takes it, the write goes through.
    reg.failAfter = -1;
    EXPECT_TRUE(reg.write());
    EXPECT_NE(get().find("ViewMode=5\r\n"), std::string::npos);
}

TEST(SettingsFileName, ModulePathStemAndDiskName) {
    FXKRegistry reg(FXWString(u"a"), FXWString(u"b"));
    FXWString file = reg.fileName();
    EXPECT_EQ(file.right(4), FXWString(u".ini"));
    EXPECT_EQ(settingsDiskName(FXWString(u"C:\\BOOT\\MENU.ini")), FXWString(u"\\BOOT\\MENU.ini"));
    EXPECT_EQ(settingsDiskName(FXWString(u"\\MENU.ini")), FXWString(u"\\MENU.ini"));
    EXPECT_EQ(dequoteSettingsValue(enquoteSettingsValue("a\x01\xC3\xA9\\\"'")), "a\x01\xC3\xA9\\\"'");
    EXPECT_EQ(enquoteSettingsValue("plain"), "plain");
}

} // namespace
