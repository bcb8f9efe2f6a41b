/*
 * Opens archive entries through SIFileWrapper, load_resource_file and the resource accessors, and
 * checks what each gives for good, empty, absent and damaged entries. The fixture writes a small
 * zip for each test, and a hook leads load_resource_file to it. The ModuleResources tests use the
 * archive appended to the running program instead, or start copies of the program that carry
 * another one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "markup_test_util.h"
#include "resource_test_util.h"
#include "runtime/common/error.h"
#include "runtime/common/message_table.h"
#include "runtime/common/resources.h"

using namespace resource_test;

namespace {

// Stops at the first read that gives no bytes. That is the end of the file or a failure, so
// callers look at good() to tell them apart.
std::string read_all(si_file& f) {
    std::string s;
    char buf[100];
    uint32_t n = 0;
    do {
        f.read(buf, sizeof buf, n);
        s.append(buf, n);
    } while (n != 0);
    return s;
}

// GoogleTest makes a new fixture object for each test, so a test may damage its archive without
// touching the others.
class ResourceArchive : public ::testing::Test {
protected:
    void SetUp() override {
        zip = dir.file("res.zip");
        ASSERT_TRUE(write_zip(zip, {{"data.bin", "0123456789"},
                                    {"empty.bin", ""},
                                    {"ob_boot_dynamic.xml", "<r/>"},
                                    {"damaged.bin", std::string(64, 'q')}}));
        path = archive_path(zip);
    }
    temp_dir dir;
    std::string zip;
    std::u16string path;
};

// The hook opens entries of the test archive while a test runs.
std::u16string g_archive;
// The hook is a plain function and cannot capture the path, so g_archive carries it and must be
// set before the hook is used. A constructor cannot return failure, hence the check of good(): a
// wrapper that failed to open is deleted and reported as null.
si_file* open_from_test_archive(const char* name) {
    std::unique_ptr<si_file> f(new SIFileWrapper(name, SIFileWrapper::zip_archive, 0, g_archive.c_str()));
    return f->good() ? f.release() : nullptr;
}

TEST_F(ResourceArchive, LoadResourceFile) {
    const resource_open_function saved = resource_open_hook;
    g_archive = path;
    resource_open_hook = open_from_test_archive;
    // A marker to show that size is written on success only. The empty entry counts as a failure
    // here: it gives null and leaves the 77 in place.
    uint32_t size = 77;
    std::unique_ptr<char[]> data(load_resource_file("data.bin", &size));
    ASSERT_TRUE(data);
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(std::memcmp(data.get(), "0123456789", 10), 0);
    size = 77;
    EXPECT_EQ(load_resource_file("empty.bin", &size), nullptr);
    EXPECT_EQ(size, 77u);
    EXPECT_EQ(load_resource_file("missing.bin", &size), nullptr);
    EXPECT_EQ(size, 77u);
    data.reset(load_resource_file("data.bin", nullptr));
    EXPECT_TRUE(data);
    resource_open_hook = saved;
}

TEST_F(ResourceArchive, WrapperOpenFailure) {
    SIFileWrapper f("missing.bin", SIFileWrapper::zip_archive, 0, path.c_str());
    ASSERT_EQ(f.error().GetCode(), 0x40011u);
    EXPECT_EQ(f.error().GetIds(), 0xb3e2bad8ull | (0x69d109caull << 32));
    icu::UnicodeString text;
    f.error().GetText(text);
    EXPECT_EQ(text, icu::UnicodeString(message_text(1073)));
    // After a failed open the calls below still return, with nothing read and size 0, and the
    // error block stays the one from the open.
    const Common::ErrorBlock* first = f.error().Block();
    char buf[4];
    uint32_t n = 9;
    f.read(buf, 4, n);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(f.size(), 0);
    f.rewind();
    f.unsupported();
    EXPECT_EQ(f.error().Block(), first);

    SIFileWrapper good("data.bin", SIFileWrapper::zip_archive, 0, path.c_str());
    // On a file that did open, the same call stores its own error, so above it was the earlier
    // error that held it back.
    good.unsupported();
    EXPECT_EQ(good.error().GetCode(), 0x4000eu);
    EXPECT_EQ(good.error().GetIds(), 0xb3e2bae4ull | (0x69d109caull << 32));
}

TEST_F(ResourceArchive, WrapperReadsSizesAndRewinds) {
    SIFileWrapper f("data.bin", SIFileWrapper::module_file, 0, path.c_str());
    ASSERT_TRUE(f.good());
    EXPECT_EQ(f.mode(), SIFileWrapper::module_file);
    EXPECT_EQ(f.size(), 10);
    // Asking for the size has not moved the position: all ten bytes are still to be read.
    EXPECT_EQ(f.remaining(), 10);
    EXPECT_EQ(read_all(f), "0123456789");
    EXPECT_EQ(f.remaining(), 0);
    // Reading to the end stores no error, so the file can be used again from the start; three
    // bytes then leave 10 - 3 = 7.
    EXPECT_EQ(f.rewind(), 0);
    char buf[3];
    read_exact(f, buf, 3);
    EXPECT_EQ(std::string(buf, 3), "012");
    EXPECT_EQ(f.remaining(), 7);
    EXPECT_TRUE(f.good());
}

// A damaged entry: the library's own account of the failure is kept.
TEST_F(ResourceArchive, WrapperKeepsTheLibrarysError) {
    std::string bytes = read_file(zip);
    const std::size_t at = bytes.find(std::string(64, 'q'));
    ASSERT_NE(at, std::string::npos);
    // Changes one content byte and keeps the archive's length, so the entry is still found and
    // opens. The mismatch with its stored checksum shows only once the data is read.
    bytes[at + 10] = 'X';
    write_file(zip, bytes);
    SIFileWrapper f("damaged.bin", SIFileWrapper::zip_archive, 0, path.c_str());
    ASSERT_TRUE(f.good());
    read_all(f);
    ASSERT_FALSE(f.good());
    EXPECT_NE(f.error().GetCode(), 0x40001u);
    EXPECT_EQ(Common::ErrorCodeClass(f.error().GetCode()), 4u);
    ASSERT_NE(f.error().GetNarrowParameter("name"), nullptr);
    EXPECT_STREQ(f.error().GetNarrowParameter("name"), "damaged.bin");
}

TEST_F(ResourceArchive, DynamicAccessor) {
    std::unique_ptr<Common::DynamicResourceAccessor> a(Common::CreateDynamicResourceAccessor(path.c_str()));
    std::unique_ptr<si_file> f(a->open(nullptr)); // the default resource
    ASSERT_TRUE(f);
    EXPECT_EQ(read_all(*f), "<r/>");
    f.reset(a->open(u"data.bin"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->size(), 10);
    EXPECT_EQ(a->open(u"missing.bin"), nullptr);
    // U+0100 is the first character that does not fit into one byte; such a name opens nothing
    // instead of being cut to another name.
    EXPECT_EQ(a->open(u"data\u0100.bin"), nullptr);

    const std::u16string none = archive_path(dir.file("none.zip"));
    // Making an accessor for an archive that does not exist succeeds; the failure shows as null
    // from open.
    std::unique_ptr<Common::DynamicResourceAccessor> b(Common::CreateDynamicResourceAccessor(none.c_str()));
    EXPECT_EQ(b->open(nullptr), nullptr);
}

// The module's own resources: the archive appended to this program.
TEST(ModuleResources, AccessorHoldsTheBuiltInMenuDefinition) {
    Common::ModuleResourceAccessor* a = Common::GetResourceAccessor();
    ASSERT_NE(a, nullptr);
    // Later calls return the same object, so callers share it and must not delete it.
    EXPECT_EQ(Common::GetResourceAccessor(), a);
    const xml_node* root = a->document.root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "resource");
    const xml_node* s =
        xml_find_child_with_attribute(*root, "string", "name", FX::FXWString(u"KELVANE_INTERNAL"));
    EXPECT_NE(s, nullptr);
    EXPECT_NE(root->find_child("group"), nullptr);
    ASSERT_NE(a->accessor, nullptr);
    std::unique_ptr<si_file> msg(a->accessor->open(u"ob_boot_dynamic.msg"));
    EXPECT_TRUE(msg);
}

// Without a readable "ob_boot_dynamic.xml" the module's accessor is null, on
// every call. Checked in copies of this program that carry such archives.
TEST(ModuleResources, AccessorIsNullWithoutTheMenuDefinition) {
    // The test plays two parts. Without the variable it makes copies of the program and runs them;
    // a copy, told by the variable, only makes the checks and returns, so it starts no further
    // copies.
    if (const char* child = std::getenv("KV_MARKUP_CHILD")) {
        if (std::string(child) != "no_menu")
            GTEST_SKIP();
        EXPECT_EQ(Common::GetResourceAccessor(), nullptr);
        EXPECT_EQ(Common::GetResourceAccessor(), nullptr);
        EXPECT_EQ(Common::GetResourceString("KELVANE_INTERNAL"), nullptr);
        return;
    }
    temp_dir dir;
    uint32_t size = 0;
    std::unique_ptr<char[]> table(load_resource_file("ob_boot_dynamic.msg", &size));
    // The copies need the real message table, because a program without a valid one aborts at load
    // and would not reach the check.
    ASSERT_TRUE(table);
    const std::string msg(table.get(), size);
    const std::string filter = "--gtest_filter=ModuleResources.AccessorIsNullWithoutTheMenuDefinition";
    // The empty string means no menu entry at all. The second is binary markup that announces a
    // name of five bytes and ends there; the third is text with an element name that begins with a
    // digit.
    for (const std::string& menu :
         {std::string(), std::string("BXML\x01\x01\x00\x05", 8), std::string("<1resource/>")}) {
        std::vector<std::pair<std::string, std::string>> entries{{"ob_boot_dynamic.msg", msg}};
        if (!menu.empty())
            entries.emplace_back("ob_boot_dynamic.xml", menu);
        const int status = run_copy_with_archive(dir, entries, {filter}, "no_menu");
        // A failed check in the copy makes its exit status nonzero, which is how it reaches this
        // process.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << menu << " status " << status;
    }
}

TEST(ModuleResources, NamedStrings) {
    EXPECT_EQ(Common::GetResourceString("password"), nullptr);
    EXPECT_NE(Common::GetResourceString("KELVANE_INTERNAL"), nullptr);
    EXPECT_EQ(Common::GetResourceString(nullptr), nullptr);
}

TEST(ModuleResources, DefaultHookOpensTheModulesArchive) {
    uint32_t size = 0;
    std::unique_ptr<char[]> table(load_resource_file("ob_boot_dynamic.msg", &size));
    ASSERT_TRUE(table);
    uint32_t count = 0;
    // The file begins with its count, which has to match the number compiled into the program.
    std::memcpy(&count, table.get(), 4);
    EXPECT_EQ(count, kMessageCount);
    EXPECT_EQ(open_module_resource("no_such_resource"), nullptr);
}

TEST(ErrorCodes, ClassAndValue) {
    // The class lies above the low 16 bits: 4 * 0x10000 + 17 = 0x40011.
    EXPECT_EQ(Common::MakeErrorCode(4, 17), 0x40011u);
    EXPECT_EQ(Common::ErrorCodeClass(0x40011), 4u);
}

} // namespace
