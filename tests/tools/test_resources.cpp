// What the build packs: this test program carries the resource archive (the
// build appends it as it does to the module), so the archive is read here
// from the program's own file, as the module reads it from its own.

#include <gtest/gtest.h>
#include <zip.h>

#include <map>
#include <set>
#include <string>

#include "tests/tools/bxml_decoder.h"
#include "tests/tools/tool_test_support.h"

namespace {

// Checks the resource archive attached to the running test program, first with libzip and then
// through the resource library. The fixture unpacks every entry into one map before its tests run,
// and they look entries up there by name: image sizes are read from the PNG headers, the
// definition is decoded into a tree and compared attribute by attribute. The last test goes
// through the library's own handles instead, so both ways of reading have to yield the same
// message table.
class PackedResources : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        int error = 0;
        // On Linux this path leads to the running executable. A ZIP archive is found from its
        // directory at the end of the file, so the program code in front does not get in the way.
        // ZIP_CHECKCONS makes the open fail on an inconsistent archive.
        zip_t* zip = zip_open("/proc/self/exe", ZIP_RDONLY | ZIP_CHECKCONS, &error);
        // ASSERT returns from this function at once, which leaves entries_ null. That is why each
        // test of the fixture checks the pointer before it uses the map.
        ASSERT_NE(zip, nullptr) << "the test program carries no archive (libzip error " << error << ")";
        entries_ = new std::map<std::string, std::string>;
        for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
            zip_stat_t stat;
            ASSERT_EQ(zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat), 0);
            zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
            ASSERT_NE(file, nullptr);
            std::string data(stat.size, '\0');
            // zip_fread returns the number of bytes read or -1, so one comparison with the
            // unpacked size catches both a short read and an error.
            EXPECT_EQ(zip_fread(file, data.data(), stat.size), static_cast<zip_int64_t>(stat.size));
            zip_fclose(file);
            (*entries_)[stat.name] = data;
        }
        zip_close(zip);
    }
    static void TearDownTestSuite() {
        delete entries_;
        entries_ = nullptr;
    }
    static const std::string& entry(const std::string& name) {
        // Static, so that the reference returned for an unknown name stays valid. Callers see a
        // missing entry and an empty one alike, as an empty string.
        static const std::string none;
        auto found = entries_->find(name);
        return found == entries_->end() ? none : found->second;
    }
    static std::map<std::string, std::string>* entries_;
};

std::map<std::string, std::string>* PackedResources::entries_ = nullptr;

// PNG stores its numbers with the highest byte first: 00 00 01 90 is 400.
uint32_t be32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
           uint32_t(uint8_t(b[at + 2])) << 8 | uint32_t(uint8_t(b[at + 3]));
}

TEST_F(PackedResources, HoldsTheMessageTableTheDefinitionAndTheImagesAtTheirSizes) {
    ASSERT_NE(entries_, nullptr);
    const std::map<std::string, std::pair<uint32_t, uint32_t>> images = {
        {"background.png", {400, 500}},
        {"bootmenu_logo.png", {398, 500}},
        {"bootmenu_separator.png", {2, 500}},
        {"fox_attention_ico_32.png", {32, 32}},
        {"icon_continue_48.png", {48, 48}},
        {"icon_original_48.png", {48, 48}},
        {"icon_start_48.png", {48, 48}},
        {"icon_start_safe_48.png", {48, 48}},
        {"kelvane_link_16.png", {16, 16}},
        {"kelvane_logo.png", {160, 40}},
        {"main16.png", {16, 16}},
    };
    std::set<std::string> expected = {"ob_boot_dynamic.msg", "ob_boot_dynamic.xml"};
    std::set<std::string> names;
    for (const auto& e : *entries_)
        names.insert(e.first);
    for (const auto& image : images) {
        expected.insert(image.first);
        SCOPED_TRACE(image.first);
        const std::string& png = entry(image.first);
        // The signature takes 8 bytes, then come the first chunk's length, its type at 12, the
        // width at 16 and the height at 20. 24 bytes cover all of them, and a missing image, which
        // is empty, stops here before substr and be32 reach past its end.
        ASSERT_GE(png.size(), 24u);
        EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n");
        EXPECT_EQ(png.substr(12, 4), "IHDR");
        EXPECT_EQ(be32(png, 16), image.second.first);
        EXPECT_EQ(be32(png, 20), image.second.second);
    }
    // Other resources may be added; these must be there.
    for (const auto& name : expected)
        EXPECT_TRUE(names.count(name)) << name;

    // The archive has to carry the very bytes of the table that the build packed, not just some
    // table of the right shape.
    EXPECT_EQ(entry("ob_boot_dynamic.msg"), kvtest::readBytes(KV_PACKED_MESSAGES));
    EXPECT_EQ(entry("ob_boot_dynamic.xml").substr(0, 6), "BXML\x01\x01");
}

// The title text that typed letters are matched against: after the first ">",
// up to the last "</font>".
std::string titleText(const std::string& title) {
    // The first ">" closes the opening tag and rfind takes the last end tag, so with two font
    // parts the tags between them stay in the result. "<font a>K</font><font b>x</font>" gives
    // "K</font><font b>x".
    const size_t open = title.find('>');
    const size_t close = title.rfind("</font>");
    if (open == std::string::npos || close == std::string::npos || close < open)
        return "";
    return title.substr(open + 1, close - open - 1);
}

TEST_F(PackedResources, BuiltInDefinitionHoldsTheFourEntriesAndTheDefaultMenu) {
    ASSERT_NE(entries_, nullptr);
    const kvtest::BxmlDocument doc = kvtest::BxmlDecoder(entry("ob_boot_dynamic.xml")).decode();
    ASSERT_EQ(doc.error, "");
    const kvtest::BxmlElement& root = *doc.root;
    EXPECT_EQ(root.name, "resource");
    ASSERT_EQ(root.children.size(), 3u);

    int strings = 0;
    // Counts the strings instead of relying on their position, and looks for null before the value
    // is read.
    for (const auto& child : root.children) {
        if (child->name != "string")
            continue;
        ++strings;
        ASSERT_NE(child->attribute("name"), nullptr);
        EXPECT_EQ(*child->attribute("name"), "KELVANE_INTERNAL");
    }
    EXPECT_EQ(strings, 1); // so none is named "password"

    const kvtest::BxmlElement* group = root.child("group");
    ASSERT_NE(group, nullptr);
    struct Entry {
        const char* name;
        const char* help;
        const char* icon;
        char firstLetter;
    } entries[] = {
        {"start", "Includes drivers for USB/PC Card/SCSI hard disks.", "icon_start_48.png", 'K'},
        {"safe_start", "Does not include drivers for USB/PC Card/SCSI hard disks.", "icon_start_safe_48.png",
         'K'},
        {"original", "Recover the original system installation", "icon_original_48.png", 'R'},
        {"continue", "Continue booting Windows", "icon_continue_48.png", 'W'},
    };
    // Fatal, because the loop and the checks after it index the four children directly. Their
    // order is tested too: entries[i] is compared with child i.
    ASSERT_EQ(group->children.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const Entry& want = entries[i];
        SCOPED_TRACE(want.name);
        const kvtest::BxmlElement& item = *group->children[i];
        EXPECT_EQ(item.name, "zml:item");
        // Turns a missing attribute into a text that none of the expected values equals, so it
        // shows up as a plain mismatch and no null pointer is read.
        auto attribute = [&](const char* name) {
            const std::string* value = item.attribute(name);
            return value ? *value : std::string("<absent>");
        };
        EXPECT_EQ(attribute("name"), want.name);
        EXPECT_EQ(attribute("verb"), want.name);
        EXPECT_EQ(attribute("help"), want.help);
        const std::string title = attribute("title");
        // rfind with position 0 can match only at the start, so this asks whether the title begins
        // with the tag.
        EXPECT_EQ(title.rfind("<font stock=bootmenu_title>", 0), 0u) << title;
        // For a title without the tags titleText gives "", whose [0] is a NUL. That differs from
        // every expected letter, so the check fails in an orderly way.
        EXPECT_EQ(titleText(title)[0], want.firstLetter) << title;
        const kvtest::BxmlElement* icon = item.child("icon");
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(*icon->attribute("type"), "extra");
        EXPECT_EQ(*icon->attribute("href"), want.icon);
        // Ties the definition to the archive: an icon named here must also be an entry with
        // content.
        EXPECT_FALSE(entry(want.icon).empty()) << "icon not packed";
    }
    const kvtest::BxmlElement& safe = *group->children[1];
    EXPECT_NE(safe.attribute("title")->find("<font stock=bootmenu_comment>"), std::string::npos);
    EXPECT_EQ(*group->children[2]->attribute("messagebox_confirmation"),
              "Restoring your computer to the original state will remove all files that were "
              "created on your computer. Do you want to proceed with restoring?");
    // The last entry alone carries "default"; the loop below makes sure that the three before it
    // have no such attribute at all, not even "0".
    const kvtest::BxmlElement& cont = *group->children[3];
    EXPECT_EQ(*cont.attribute("default"), "1");
    EXPECT_EQ(*cont.attribute("timeout"), "-1");
    EXPECT_EQ(*cont.attribute("timeout_help"), "Continue booting Windows in {0} seconds...");
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(group->children[i]->attribute("default"), nullptr);

    const kvtest::BxmlElement* menu = root.child("zml:menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(*menu->attribute("name"), "menu_default");
    ASSERT_EQ(menu->children.size(), 1u);
    const kvtest::BxmlElement& item = *menu->children[0];
    EXPECT_EQ(item.name, "zml:item");
    EXPECT_EQ(*item.attribute("flags"), "default");
    EXPECT_EQ(*item.attribute("title"), "execute");
    EXPECT_EQ(*item.attribute("verb"), "execute");
}

} // namespace

#include "platform/resource_library.h"

namespace {

// The resource library finds the archive in the program's own file ("" names
// the file that holds the library) and reads the entries and named strings.
TEST(PackedResourcesThroughTheResourceLibrary, OpensEntriesAndNamedStrings) {
    ResourceHandle file = 0;
    OpenResourceFileZipApi(&file, u"", "ob_boot_dynamic.msg", 0);
    ASSERT_NE(file, 0u);
    uint64_t size = 0;
    // The buffer takes its length from the size reported just before. done has to equal that size,
    // so a read that stops early is noticed even if the call returns true.
    EXPECT_TRUE(SizeResourceFileApi(file, &size));
    std::string data(size, '\0');
    uint32_t done = 0;
    EXPECT_TRUE(ReadResourceFileApi(file, data.data(), static_cast<uint32_t>(size), &done));
    EXPECT_EQ(done, size);
    CloseResourceFileApi(file);
    // data is the test's own copy and is still good after the handle is closed.
    EXPECT_EQ(data, kvtest::readBytes(KV_PACKED_MESSAGES));

    ResourceHandle loader = 0;
    CreateResourceLoaderApi(&loader, u"", "ob_boot_dynamic.xml", 0);
    // Fatal, so that the lookups below run only on a loader that opened. They cover both outcomes:
    // a name the definition holds gives a string, one it lacks gives null.
    ASSERT_TRUE(ValidResourceLoaderApi(loader));
    EXPECT_NE(StringResourceLoaderApi(loader, "KELVANE_INTERNAL"), nullptr);
    EXPECT_EQ(StringResourceLoaderApi(loader, "password"), nullptr);
    EXPECT_EQ(CommonStringResourceLoaderApi(loader), 1u);
    FreeResourceLoaderApi(loader);
}

} // namespace
