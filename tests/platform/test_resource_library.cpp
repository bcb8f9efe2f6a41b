/*
 * Runs the handle-based resource calls against zip archives that are built in memory, mostly
 * appended to a module, and written to a temporary directory. Opening gives a handle for one
 * entry, which the size, read, rewind and error calls take until it is closed; a handle of 0 means
 * that nothing was opened. A data file handle lets several opens share an archive. String loaders
 * read an entry as binary markup, which Bxml writes for one of the tests, and answer with the
 * root's named strings. Damaged or cut input has to end in a refusal or a failed read.
 */
#include "platform/resource_library.h"

#include "tests/platform/zip_test_util.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kvtest::archivePath;
using kvtest::makeZip;
using Entry = kvtest::ZipEntry;

std::u16string wide(const std::string& s) { return archivePath(s); }
std::string repeated(size_t n) { return kvtest::sampleText(n); }

class ResourceLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kv-resources.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { system(("rm -rf '" + dir_ + "'").c_str()); }

    // Replaces a file of the same name and returns its path in the form the open calls take. Tests
    // write one name twice to play an archive that changes on disk.
    std::u16string write(const std::string& name, const std::string& bytes) {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return wide(path);
    }

    std::string module(const std::vector<Entry>& entries) { return kvtest::moduleWithArchive(entries); }

    // Takes a read shorter than chunk as the end, so it relies on reads filling the buffer until
    // then: 70000 bytes in chunks of 4096 are 17 full reads and one of 368. Data that is an exact
    // multiple of chunk needs one more read, which returns 0 bytes. On failure, out keeps what
    // came before. chunk must be above 0, or the loop would not end.
    static bool readAll(ResourceHandle h, std::string& out, uint32_t chunk = 1000) {
        out.clear();
        std::vector<char> buf(chunk);
        for (;;) {
            uint32_t done = 12345;
            if (!ReadResourceFileApi(h, buf.data(), chunk, &done))
                return false;
            out.append(buf.data(), done);
            if (done < chunk)
                return true;
        }
    }

    std::string dir_;
};

TEST_F(ResourceLibraryTest, ReadsEntriesOfAnArchiveAppendedToAModule) {
    const std::string big = repeated(70000);
    const auto path = write("bootmenu.so", module({{"ob_boot_dynamic.msg", big, true},
                                                   {"images/logo.png", "PNG!", false},
                                                   {"empty.txt", "", true}}));
    // Both open functions share one signature, so the same checks run on each of them.
    for (auto open : {OpenResourceFileExtApi, OpenResourceFileZipApi}) {
        ResourceHandle h = 7;
        ASSERT_TRUE(open(&h, path.c_str(), "ob_boot_dynamic.msg", 0));
        ASSERT_NE(h, 0u);
        uint64_t size = 0;
        EXPECT_TRUE(SizeResourceFileApi(h, &size));
        EXPECT_EQ(size, big.size());
        std::string got;
        EXPECT_TRUE(readAll(h, got, 4096));
        EXPECT_EQ(got, big);
        // Rewinding goes back to the first byte; the second pass uses a chunk of 333 so that reads
        // break at other places than before.
        EXPECT_TRUE(RewindResourceFileApi(h));
        EXPECT_TRUE(readAll(h, got, 333));
        EXPECT_EQ(got, big);
        // With no failed read there is no error to fetch, and the call says so by returning false.
        char error[kResourceErrorBufferSize];
        EXPECT_FALSE(GetResourceFileErrorApi(h, error, 0));
        CloseResourceFileApi(h);
    }
    // Names: exact, then without regard to case; "\" separates like "/".
    ResourceHandle h = 0;
    ASSERT_TRUE(OpenResourceFileZipApi(&h, path.c_str(), "IMAGES\\Logo.PNG", 0));
    std::string got;
    EXPECT_TRUE(readAll(h, got));
    EXPECT_EQ(got, "PNG!");
    CloseResourceFileApi(h);
    ASSERT_TRUE(OpenResourceFileZipApi(&h, path.c_str(), "empty.txt", 0));
    // Starts at 1 so that the 0 expected for an empty entry must have been written by the call.
    uint64_t size = 1;
    EXPECT_TRUE(SizeResourceFileApi(h, &size));
    EXPECT_EQ(size, 0u);
    CloseResourceFileApi(h);
    // The handle is dead after closing.
    EXPECT_FALSE(SizeResourceFileApi(h, &size));
    // The size and rewind calls must notice a closed handle by themselves and return false.
    EXPECT_FALSE(RewindResourceFileApi(h));
}

TEST_F(ResourceLibraryTest, PlainArchiveAndModulePathForms) {
    const auto plain = write("plain.zip", makeZip({{"a.txt", "alpha"}}));
    ResourceHandle h = 0;
    ASSERT_TRUE(OpenResourceFileZipApi(&h, plain.c_str(), "a.txt", 0));
    CloseResourceFileApi(h);

    // The module path as the runtime hands it over: backslashes, and bytes
    // from 0x80 up either zero-extended or in U+F880 to U+F8FF.
    const std::string dirName = "d\xE9j\xE0";
    ASSERT_EQ(system(("mkdir '" + dir_ + "/" + dirName + "'").c_str()), 0);
    write(dirName + "/m.so", module({{"x", "y"}}));
    // The slashes of the whole path are turned, including those of the temporary directory.
    std::u16string backslashed;
    for (char16_t c : wide(dir_ + "/" + dirName + "/m.so"))
        backslashed += c == u'/' ? u'\\' : c;
    ASSERT_TRUE(OpenResourceFileExtApi(&h, backslashed.c_str(), "x", 0));
    CloseResourceFileApi(h);
    // Moves only the bytes from 0x80 up: 0xE9 becomes 0xF800 | 0xE9 = 0xF8E9, while ASCII stays as
    // it is.
    std::u16string privateUse;
    for (char16_t c : backslashed)
        privateUse += c >= 0x80 ? char16_t(0xF800 | c) : c;
    ASSERT_TRUE(OpenResourceFileExtApi(&h, privateUse.c_str(), "x", 0));
    CloseResourceFileApi(h);
    // Any other unit above U+00FF names no file.
    std::u16string other = backslashed;
    // The fourth unit from the end is the "m" of "m.so", so only the file name is spoiled and the
    // directory still exists.
    other[other.size() - 4] = u'\x4E2D';
    // An open may return true and still give no file, so callers have to look at the handle as
    // well as the result.
    EXPECT_TRUE(!OpenResourceFileExtApi(&h, other.c_str(), "x", 0) || h == 0);
    EXPECT_EQ(h, 0u);
}

TEST_F(ResourceLibraryTest, FilesWithoutAnArchiveOrEntryOpenNothing) {
    const std::string good = module({{"a.txt", "alpha"}, {"dir/", ""}});
    // The last 22 bytes are the zip end record, which has that length when it carries no comment.
    // Cutting 40 bytes thus removes the whole record and 18 bytes of the directory before it,
    // while keeping only the 22 leaves a record that points to a directory that is not there.
    struct Case {
        const char* what;
        std::string bytes;
        const char* entry;
    } cases[] = {
        {"no archive", repeated(5000), "a.txt"},
        {"empty file", "", "a.txt"},
        {"missing entry", good, "b.txt"},
        {"directory entry", good, "dir/"},
        {"empty name", good, ""},
        {"end record cut", good.substr(0, good.size() - 1), "a.txt"},
        {"directory cut", good.substr(0, good.size() - 40), "a.txt"},
        {"only the end record", good.substr(good.size() - 22), "a.txt"},
    };
    for (const Case& c : cases) {
        const auto path = write("case.so", c.bytes);
        // Starts at 99 so that the check proves a failed open sets the handle to 0 and does not
        // just leave it alone.
        ResourceHandle h = 99;
        // The result is ignored on purpose, since it may be true without a file; the handle
        // decides.
        OpenResourceFileExtApi(&h, path.c_str(), c.entry, 0);
        EXPECT_EQ(h, 0u) << c.what;
        if (h != 0)
            CloseResourceFileApi(h);
    }
    ResourceHandle h = 99;
    const auto missing = wide(dir_ + "/missing.so");
    EXPECT_FALSE(OpenResourceFileZipApi(&h, missing.c_str(), "a.txt", 0));
    EXPECT_EQ(h, 0u);
    EXPECT_FALSE(OpenResourceFileZipApi(&h, nullptr, "a.txt", 0));
    // The empty path is this program, which carries no archive.
    EXPECT_FALSE(OpenResourceFileZipApi(&h, u"", "a.txt", 0));
}

TEST_F(ResourceLibraryTest, DamagedEntryFailsWithSerializedError) {
    const std::string text = repeated(20000);
    for (bool deflate : {true, false}) {
        std::string bytes = module({{"ob_boot_dynamic.xml", text, deflate}});
        // Damage the entry's data (just after its local header).
        const size_t local = bytes.find("PK\x03\x04");
        ASSERT_NE(local, std::string::npos);
        // A local header has 30 fixed bytes followed by the name, here 19 bytes, so this hits a
        // byte about 100 into the entry's data. XOR with a value other than 0 is certain to change
        // it.
        bytes[local + 30 + strlen("ob_boot_dynamic.xml") + 100] ^= 0x55;
        const auto path = write(deflate ? "deflated.so" : "stored.so", bytes);
        ResourceHandle h = 0;
        // Opening still succeeds, because the header and the directory are intact; the damage can
        // show only while the data is read.
        ASSERT_TRUE(OpenResourceFileZipApi(&h, path.c_str(), "ob_boot_dynamic.xml", 0));
        std::string got;
        EXPECT_FALSE(readAll(h, got, 8192)) << deflate;
        // Once a read has failed, later reads fail too and set the count to 0 instead of leaving
        // the 5.
        uint32_t done = 5;
        char one;
        EXPECT_FALSE(ReadResourceFileApi(h, &one, 1, &done));
        EXPECT_EQ(done, 0u);

        unsigned char e[kResourceErrorBufferSize];
        // Filled with 0xEE so that the zero bytes expected below must have been written by the
        // call.
        memset(e, 0xEE, sizeof e);
        ASSERT_TRUE(GetResourceFileErrorApi(h, e, 0));
        // Puts a little-endian number together byte by byte, as the fields start at the unaligned
        // offsets 1, 5 and 9, right after the version byte.
        auto le32 = [&](size_t at) {
            return uint32_t(e[at]) | uint32_t(e[at + 1]) << 8 | uint32_t(e[at + 2]) << 16 |
                   uint32_t(e[at + 3]) << 24;
        };
        EXPECT_EQ(e[0], 1);              // version
        EXPECT_EQ(le32(1), 0x4000du);    // the file is corrupted
        EXPECT_EQ(le32(5), 0x5e7a1001u); // the read
        EXPECT_EQ(le32(9), 0x2c4b9d17u); // the resource library
        EXPECT_EQ(e[13], 0);             // empty message: the code's own text
        // Parameters start behind the version (1 byte), three numbers (12) and the message's
        // terminator (1), so at 14. Each is a terminated name, a type byte 'A' and a terminated
        // value.
        const char* p = reinterpret_cast<const char*>(e) + 14;
        EXPECT_STREQ(p, "name");
        // Four letters and the terminator; "reason" below takes seven bytes in the same way.
        p += 5;
        EXPECT_EQ(*p++, 'A');
        EXPECT_STREQ(p, "ob_boot_dynamic.xml");
        p += strlen(p) + 1;
        EXPECT_STREQ(p, "reason");
        p += 7;
        EXPECT_EQ(*p++, 'A');
        // The wording of the reason is left open; it only has to be there.
        EXPECT_GT(strlen(p), 0u);
        p += strlen(p) + 1;
        // A zero byte stands where the next parameter's name would begin, which is how a reader
        // finds the end.
        EXPECT_EQ(*p++, 0);                     // end of the parameters
        EXPECT_EQ(memcmp(p, "\0\0\0\0", 4), 0); // end of the list

        // Rewinding starts the entry afresh; its end fails again.
        EXPECT_TRUE(RewindResourceFileApi(h));
        // Rewinding also clears the error, so none is reported until a read fails again.
        EXPECT_FALSE(GetResourceFileErrorApi(h, e, 0));
        EXPECT_FALSE(readAll(h, got, 8192));
        CloseResourceFileApi(h);
    }
}

TEST_F(ResourceLibraryTest, DirectoryClaimingSizesTheArchiveCannotHoldIsRefused) {
    std::string bytes = module({{"a.txt", repeated(100), true}});
    // Finds the signature of a central directory entry. The uncompressed size lies 24 bytes into
    // that entry, low byte first, so ff ff ff 7f claims 2147483647 bytes for an entry of a few.
    const size_t central = bytes.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    // Uncompressed size field of the central directory entry: 0x7fffffff.
    memcpy(&bytes[central + 24], "\xff\xff\xff\x7f", 4);
    const auto path = write("huge.so", bytes);
    ResourceHandle h = 0;
    EXPECT_FALSE(OpenResourceFileZipApi(&h, path.c_str(), "a.txt", 0) && h != 0);
}

TEST_F(ResourceLibraryTest, RandomDamageNeverReadsPastTheData) {
    const std::string good = module({{"a.txt", repeated(3000), true}, {"b.txt", repeated(500), false}});
    const size_t zipStart = good.find("PK\x03\x04");
    // A fixed seed gives the same damage on every run, so a failing round can be repeated.
    std::mt19937 random(42);
    for (int round = 0; round < 300; ++round) {
        std::string bytes = good;
        // One to four bytes are hit, depending on the round.
        const int flips = 1 + round % 4;
        for (int i = 0; i < flips; ++i) {
            // Starting from zipStart keeps the module in front unharmed and puts the damage into
            // the archive.
            const size_t at = zipStart + random() % (bytes.size() - zipStart);
            bytes[at] = static_cast<char>(random());
        }
        // Every fifth round also cuts the file somewhere inside the archive, possibly right at its
        // start so that nothing of it is left.
        if (round % 5 == 0)
            bytes.resize(zipStart + random() % (bytes.size() - zipStart));
        const auto path = write("fuzz.so", bytes);
        for (const char* name : {"a.txt", "b.txt"}) {
            ResourceHandle h = 0;
            if (!OpenResourceFileExtApi(&h, path.c_str(), name, 0) || h == 0)
                continue;
            uint64_t size = 0;
            EXPECT_TRUE(SizeResourceFileApi(h, &size));
            std::string got;
            // The result does not matter, since damaged data may well fail; what must hold is that
            // no more bytes come out than the size announced.
            readAll(h, got, 256);
            EXPECT_LE(got.size(), size);
            CloseResourceFileApi(h);
        }
    }
}

TEST_F(ResourceLibraryTest, DataFileSharesArchivesAndNoticesChanges) {
    const auto path = write("m.so", module({{"v.txt", "first"}}));
    const ResourceHandle data = InitResourceDataFileApi();
    ASSERT_NE(data, 0u);
    ResourceHandle a = 0, b = 0;
    ASSERT_TRUE(OpenResourceFileZipApi(&a, path.c_str(), "v.txt", data));
    // b stays open while the file is rewritten below, so the earlier archive is still in use when
    // the new one has to be noticed.
    ASSERT_TRUE(OpenResourceFileZipApi(&b, path.c_str(), "v.txt", data));
    std::string got;
    EXPECT_TRUE(readAll(a, got));
    EXPECT_EQ(got, "first");
    CloseResourceFileApi(a);
    // Rewritten archive (another size): read afresh.
    write("m.so", module({{"v.txt", "second version"}}));
    // The same path and data file must now lead to the new content: "first" has 5 bytes and
    // "second version" 14, so the archive's size differs.
    ASSERT_TRUE(OpenResourceFileZipApi(&a, path.c_str(), "v.txt", data));
    EXPECT_TRUE(readAll(a, got));
    EXPECT_EQ(got, "second version");
    // The data file goes first, while a and b are still open; they must work without it.
    CloseResourceDataFileApi(data);
    // Open files keep their archive.
    EXPECT_TRUE(RewindResourceFileApi(a));
    EXPECT_TRUE(readAll(a, got));
    EXPECT_EQ(got, "second version");
    CloseResourceFileApi(a);
    CloseResourceFileApi(b);
    // An unknown data file opens without the cache.
    ASSERT_TRUE(OpenResourceFileZipApi(&a, path.c_str(), "v.txt", data));
    CloseResourceFileApi(a);
}

// Binary markup, version 1: element = name ref, attribute count, attributes,
// run count, runs and children.
struct Bxml {
    // The length is given so that the header is exactly these six bytes.
    std::string out = std::string("BXML\x01\x01", 6);
    int next = 0;
    // The position in this list is the number by which a name is referred to, so it must grow in
    // the order in which names are written.
    std::vector<std::string> names;
    // Writes seven bits per byte, lowest first, with the top bit set while more follow: 300
    // becomes 0xAC 0x02, and values below 128 take one byte.
    void varint(uint32_t v) {
        while (v >= 0x80) {
            out += static_cast<char>(0x80 | (v & 0x7F));
            v >>= 7;
        }
        out += static_cast<char>(v);
    }
    // A name seen before is written as its number alone. A new one gets the next number, followed
    // by its length and bytes: the first name "resource" gives 0, 8 and the letters, and later
    // uses give just 0.
    void name(const std::string& n) {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == n)
                return varint(static_cast<uint32_t>(i));
        names.push_back(n);
        varint(static_cast<uint32_t>(names.size() - 1));
        varint(static_cast<uint32_t>(n.size()));
        out += n;
    }
    // An empty run is still written, as a length of 0, because the reader counts runs.
    void text(const std::string& t) {
        varint(static_cast<uint32_t>(t.size()));
        out += t;
    }
    // <string name="NAME">TEXT</string>, a leaf element.
    void namedString(const std::string& key, const std::string& text) {
        name("string");
        out += '\1';
        name("name");
        // The parameter hides the method of the same name, hence this->.
        this->text(key);
        // A single run means no children, since a child stands between two runs.
        varint(1);
        this->text(text);
    }
};

TEST_F(ResourceLibraryTest, StringLoaderAnswersTheRootsNamedStrings) {
    Bxml b;
    b.name("resource");
    b.out += '\0';
    // Runs enclose the children, so four children need five runs. The calls below have to
    // alternate run, child, run in exactly this number.
    b.varint(5); // four children
    b.text("");
    b.namedString("KELVANE_INTERNAL", "internal");
    b.text(" ");
    // <string name="caf\xc3\xa9" other="x">A<b/>\xc3\xa9</string>
    b.name("string");
    // Two attributes with "name" as the second, so the loader has to look past the first one.
    b.out += '\2';
    b.name("other");
    b.text("x");
    b.name("name");
    b.text("caf\xc3\xa9");
    b.varint(2);
    b.text("A");
    b.name("b");
    b.out += '\0';
    b.varint(1);
    b.text("");
    b.text("\xc3\xa9");
    b.text(" ");
    // <group><string name="nested">no</string></group>
    b.name("group");
    b.out += '\0';
    // Two runs around one child; "nested" sits one level too deep to be found from the root.
    b.varint(2);
    b.text("");
    b.namedString("nested", "no");
    b.text("");
    b.text("");
    // A second string of the first name: the first one stays.
    b.namedString("KELVANE_INTERNAL", "second");
    b.text("");

    const auto path =
        write("m.so", module({{"ob_boot_dynamic.xml", b.out},
                              {"text.xml", "<resource><string name=\"a\">b</string></resource>"},
                              {"cut.xml", b.out.substr(0, b.out.size() - 3)}}));
    ResourceHandle loader = 0;
    CreateResourceLoaderApi(&loader, path.c_str(), "ob_boot_dynamic.xml", 0);
    ASSERT_NE(loader, 0u);
    EXPECT_TRUE(ValidResourceLoaderApi(loader));
    // Two and not four: the string inside the group is not the root's own, and the repeated name
    // counts once.
    EXPECT_EQ(CommonStringResourceLoaderApi(loader), 2u);
    const char16_t* s = StringResourceLoaderApi(loader, "KELVANE_INTERNAL");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(std::u16string(s), u"internal");
    s = StringResourceLoaderApi(loader, "caf\xc3\xa9");
    ASSERT_NE(s, nullptr);
    // The runs on both sides of the inner element are joined, and the two UTF-8 bytes c3 a9 become
    // the single unit U+00E9.
    EXPECT_EQ(std::u16string(s), u"A\u00e9");
    EXPECT_EQ(StringResourceLoaderApi(loader, "password"), nullptr);
    EXPECT_EQ(StringResourceLoaderApi(loader, "nested"), nullptr);
    // String names are matched with regard to case, unlike the names of archive entries.
    EXPECT_EQ(StringResourceLoaderApi(loader, "kelvane_internal"), nullptr);
    FreeResourceLoaderApi(loader);
    EXPECT_FALSE(ValidResourceLoaderApi(loader));
    EXPECT_EQ(StringResourceLoaderApi(loader, "KELVANE_INTERNAL"), nullptr);

    // Plain text markup, markup short of its last 3 bytes and an entry that is not there all give
    // a loader handle other than 0. Only the validity call shows the failure, and the loader must
    // be freed all the same.
    for (const char* bad : {"text.xml", "cut.xml", "missing.xml"}) {
        CreateResourceLoaderApi(&loader, path.c_str(), bad, 0);
        ASSERT_NE(loader, 0u);
        EXPECT_FALSE(ValidResourceLoaderApi(loader)) << bad;
        EXPECT_EQ(StringResourceLoaderApi(loader, "a"), nullptr);
        EXPECT_EQ(CommonStringResourceLoaderApi(loader), 0u);
        FreeResourceLoaderApi(loader);
    }
}

TEST_F(ResourceLibraryTest, StringLoaderReadsVersionTwoAndBoundsNesting) {
    // Version 2: names end lists with identifier 0; runs carry v = length * 2
    // (+1 for raw data).
    std::string v2("BXML\x02\x01", 6);
    // Pieces are passed with their length, since many contain zero bytes at which a plain literal
    // would end.
    auto lit = [&v2](const std::string& s) { v2 += s; };
    lit(std::string("\x01\x08resource", 10)); // name 1 "resource"
    lit(std::string("\x00", 1));              // no attributes
    lit(std::string("\x00", 1));              // empty content run
    // Lengths of names are plain, here 6 for "string"; only those of runs and values are doubled.
    lit(std::string("\x02\x06string", 8));    // child: name 2 "string"
    lit(std::string("\x03\x04name", 6));      // attribute name 3 "name"
    // 3 letters * 2 = 6. The literal is split because a, b and c are hex digits and would be taken
    // into the escape.
    lit(std::string("\x06"
                    "abc",
                    4));         // value "abc"
    lit(std::string("\x00", 1)); // end of attributes
    // 3 * 2 + 1 = 7, where the odd value marks raw data.
    lit(std::string("\x07"
                    "RAW",
                    4));         // raw run: not text
    lit(std::string("\x00", 1)); // no children
    lit(std::string("\x00", 1)); // run after the child
    lit(std::string("\x00", 1)); // end of the root's children
    // Nesting far beyond any real document.
    std::string deep("BXML\x01\x01", 6);
    // The first name gets number 0, length 1 and "a", so the last 0 of each level below refers
    // back to it and opens the next element. At four bytes a level, the 100000 levels take 400000
    // bytes.
    deep += std::string("\x00\x01"
                        "a",
                        3);
    // Each level: no attributes, two runs, an empty run, then the child "a".
    for (int i = 0; i < 100000; ++i)
        deep += std::string("\x00\x02\x00\x00", 4);
    const auto path = write("m.so", module({{"v2.xml", v2}, {"deep.xml", deep}}));
    ResourceHandle loader = 0;
    CreateResourceLoaderApi(&loader, path.c_str(), "v2.xml", 0);
    EXPECT_TRUE(ValidResourceLoaderApi(loader));
    const char16_t* s = StringResourceLoaderApi(loader, "abc");
    ASSERT_NE(s, nullptr);
    // The string is found but empty, as its only content is raw; nullptr would mean that the name
    // is unknown.
    EXPECT_EQ(std::u16string(s), u"");
    FreeResourceLoaderApi(loader);
    CreateResourceLoaderApi(&loader, path.c_str(), "deep.xml", 0);
    // A loader that recursed once per level without a limit could run out of stack here, so it has
    // to give up and report the document as not valid.
    EXPECT_FALSE(ValidResourceLoaderApi(loader));
    FreeResourceLoaderApi(loader);
}

} // namespace
