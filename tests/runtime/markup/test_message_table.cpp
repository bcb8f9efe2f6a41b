/*
 * Checks message lookup by number and by name, the composition of module paths, and the loader
 * that fills the table. The loader tests build a file image in g_file and serve it through
 * resource_open_hook, which a guard sets and puts back. The last test starts copies of this
 * program with other archives appended, since a bad table ends the process before a test could
 * look at it.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <climits>
#include <cstring>

#include "resource_test_util.h"
#include "runtime/common/error.h"
#include "runtime/common/message_table.h"
#include "runtime/common/resources.h"

using namespace resource_test;

namespace {

TEST(MessageTable, TextsOfThePackedTable) {
    EXPECT_EQ(std::u16string(message_text(1056)), u"The end of the file has been reached.");
    EXPECT_STREQ(message_text_8bit(2526), "en_US");
    EXPECT_STREQ(message_text_8bit(567), "windows-850");
    // kMessageCount is the first number past the table. Such numbers give an empty text, not null,
    // so the result can be read without a check.
    EXPECT_EQ(message_text(kMessageCount)[0], u'\0');
    EXPECT_EQ(message_text(UINT_MAX)[0], u'\0');
    EXPECT_STREQ(message_text_8bit(kMessageCount), "");
}

TEST(MessageTable, SymbolicNames) {
    EXPECT_EQ(find_text_by_name("TEXT_MENU_VIEW"), message_text(14));
    EXPECT_EQ(find_text_by_name("TEXT_OPTIONS_DESC"), message_text(16));
    EXPECT_EQ(find_text_by_name("TEXT_ERROR_BACKUP_GROUP_TASK_NO_SOURCE_SELECTED"), message_text(0));
    EXPECT_EQ(std::u16string(find_text_by_name("TEXT_OPTIONS")), u"Options");
    // Near misses of real names: other case, the bare prefix, nothing at all, one letter too many.
    // Unlike a bad number, an unknown name gives null.
    for (const char* absent : {"TEXT_MENU_view", "TEXT_", "", "TEXT_OPTIONS_DESCX", "ZZZ"})
        EXPECT_EQ(find_text_by_name(absent), nullptr) << absent;
    EXPECT_EQ(find_text_by_name(nullptr), nullptr);
}

// An error made with a text of the table references it instead of copying.
TEST(MessageTable, ErrorsReferenceTableTexts) {
    Common::Error inside(1, 2, 0x40002, message_text(1056));
    Common::Error outside(1, 2, 0x40002, u"The end of the file has been reached.");
    // Codes and text are equal, so the sizes differ only because the second block has to hold the
    // characters itself.
    EXPECT_LT(inside.Block()->size, outside.Block()->size);
    EXPECT_EQ(reinterpret_cast<const char16_t*>(inside.Block()->text), message_text(1056));
}

// A module name with a drive or a leading slash stands alone; otherwise it is put behind the host
// path's directory, which may be a bare "C:" or nothing. Slashes come out as backslashes in either
// case.
TEST(ModulePath, Composition) {
    EXPECT_EQ(compose_module_path("C:\\BOOT\\MENU.SO", "A:/x/host.exe"), "C:\\BOOT\\MENU.SO");
    EXPECT_EQ(compose_module_path("menu.so", "C:/boot/dir/host.exe"), "C:\\boot\\dir\\menu.so");
    EXPECT_EQ(compose_module_path("sub/menu.so", "C:host.exe"), "C:sub\\menu.so");
    EXPECT_EQ(compose_module_path("menu.so", "host"), "menu.so");
    EXPECT_EQ(compose_module_path("/abs/menu.so", "/work/host"), "\\abs\\menu.so");
    // Too long together: the directory alone.
    const std::string dir = "C:/" + std::string(400, 'd') + "/";
    // The directory has 404 characters and the name 200; 604 is over the limit of 511, so the name
    // is dropped whole rather than cut. A single overlong path, as in the next check, is cut to
    // 511.
    EXPECT_EQ(compose_module_path(std::string(200, 'm').c_str(), (dir + "host").c_str()),
              "C:\\" + std::string(400, 'd') + "\\");
    EXPECT_EQ(compose_module_path(std::string(600, 'x').insert(0, "C:").c_str(), "").size(), 511u);
    EXPECT_EQ(compose_module_path(nullptr, nullptr), "");
}

TEST(ModulePath, WideForms) {
    // The two forms differ only for bytes outside ASCII: 0xE9 becomes 0xF8E9 (0xF800 added) in the
    // private form and 0x00E9 when zero-extended.
    EXPECT_EQ(module_path_private_wide("C:\\a\xe9"), u"C:\\a\uf8e9");
    EXPECT_EQ(module_path_zero_extended("C:\\a\xe9"), u"C:\\a\u00e9");
    EXPECT_EQ(module_path_zero_extended(std::string(600, 'x').c_str()).size(), 512u);
    EXPECT_EQ(module_path_private_wide(""), u"");
}

// In a program that runs without the DOS extender the module path is empty,
// and the resource library's empty archive path names the program itself.
TEST(ModulePath, PlainProgramHasAnEmptyPath) {
    EXPECT_STREQ(get_module_path(), "");
    EXPECT_EQ(get_module_path_wide()[0], u'\0');
    EXPECT_EQ(module_path_string(), u"");
}

// ---- the loader over an input of our own ----------------------------------------------

std::string g_file;
// The hook for the loader tests: null stands for a file that cannot be opened. The file is made
// with new and handed to the caller, and it copies g_file, so later changes to the string do not
// reach it.
si_file* open_test_file(const char* name) {
    if (std::strcmp(name, "test.msg") != 0)
        return nullptr;
    return new buf_ifile<char>(g_file.data(), uint32_t(g_file.size()), true);
}

// The member initializer saves the old hook before the constructor's body replaces it; the
// destructor puts it back on every way out of the scope, a failed ASSERT included.
struct hook_guard {
    resource_open_function saved = resource_open_hook;
    hook_guard() { resource_open_hook = open_test_file; }
    ~hook_guard() { resource_open_hook = saved; }
};

// Owns the buffer that the loader allocates. Table entries can point into it, so they are valid
// only while this object lives.
struct loaded {
    bool ok;
    std::vector<const char*> table;
    char* buffer = nullptr;
    std::size_t size = 0;
    ~loaded() { delete[] buffer; }
};

// The expected count is passed apart from the count written in the file, so that a test can make
// the two disagree.
void load(loaded& l, const std::string& file, unsigned count) {
    hook_guard guard;
    g_file = file;
    l.table.assign(count, nullptr);
    l.ok = load_message_table("test.msg", l.table.data(), count, l.buffer, l.size);
}

TEST(MessageTable, LoaderChecksOffsetsAndEndsEveryText) {
    // Texts: UTF-16 "hi", 8-bit "en", a last text without its NUL.
    const std::string data("h\0i\0\0\0en\0xy", 11);
    loaded l;
    // "hi" with its NUL takes bytes 0 to 5, "en" with its NUL 6 to 8, and "xy" 9 and 10, so the
    // fourth offset, 11, is exactly the data's length.
    load(l, message_file(4, {0, 6, 9, 11}, data), 4);
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.size, 11u);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(l.table[0])), u"hi");
    EXPECT_STREQ(l.table[1], "en");
    EXPECT_STREQ(l.table[2], "xy"); // ended by the zero bytes after the data
    EXPECT_STREQ(l.table[3], "");   // an offset at the data's end: the empty text
    // The empty text lies outside the buffer and the four bytes behind it, so it does not depend
    // on what the data ends with.
    EXPECT_TRUE(l.table[3] < l.buffer || l.table[3] >= l.buffer + l.size + 4);
}

TEST(MessageTable, LoaderRefusesBadFiles) {
    const std::string data("a\0", 2);
    // Eight header bytes, two offsets of four bytes and two data bytes make 18. The cuts to 13, 17
    // and 6 bytes therefore fall into the second offset, the data and the header.
    const struct {
        std::string file;
        unsigned count;
    } cases[] = {
        {message_file(2, {0, 0}, data), 3},                              // count other than expected
        {message_file(2, {0, 0}, data).substr(0, 13), 2},                // truncated offsets
        {message_file(2, {0, 0}, data).substr(0, 17), 2},                // truncated data
        {message_file(2, {0, 0}, data).substr(0, 6), 2},                 // truncated header
        {message_file(1, {0}, "").replace(4, 4, "\xff\xff\xff\x7f"), 1}, // data size beyond the file
    };
    for (const auto& c : cases) {
        loaded l;
        load(l, c.file, c.count);
        EXPECT_FALSE(l.ok);
        // A refused file leaves the caller nothing to free.
        EXPECT_EQ(l.buffer, nullptr);
    }
    loaded missing;
    missing.table.assign(1, nullptr);
    // Set here directly because load() asks for "test.msg", and this case needs a name that the
    // hook refuses.
    hook_guard guard;
    EXPECT_FALSE(load_message_table("other.msg", missing.table.data(), 1, missing.buffer, missing.size));
}

// ---- the module aborts at load without a valid table ------------------------------------

TEST(MessageTable, ModuleAbortsWithoutAValidTable) {
    temp_dir dir;
    // One offset fewer than the 2883 the program accepts. The truncated case writes the right
    // count over it (0x0B43 is 2883), so that it fails for its length and not for its count.
    std::vector<uint32_t> offsets(2882, 0);
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> entries;
    } cases[] = {
        {"count 2882", {{"ob_boot_dynamic.msg", message_file(2882, offsets, std::string("\0\0", 2))}}},
        {"no table", {{"other.txt", "x"}}},
        {"truncated",
         {{"ob_boot_dynamic.msg",
           message_file(2882, offsets, "").substr(0, 100).replace(0, 4, "C\x0b\0\0", 4)}}},
    };
    for (const auto& c : cases) {
        // Listing runs no test, so an abort comes from the program's start.
        const int status = run_copy_with_archive(dir, c.entries, {"--gtest_list_tests"});
        ASSERT_GE(status, 0) << c.what;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << c.what << " status " << status;
    }
    // The same copy with a good table starts.
    offsets.push_back(0);
    // The added offset makes 2883, all pointing at the same two zero bytes. That this copy starts
    // shows that the aborts above come from the table and not from the copying.
    const int status = run_copy_with_archive(
        dir, {{"ob_boot_dynamic.msg", message_file(2883, offsets, std::string("\0\0", 2))}},
        {"--gtest_list_tests"});
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

} // namespace
