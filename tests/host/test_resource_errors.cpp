// The resource library's errors as the runtime rebuilds them from the
// serialized form.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "platform/resource_library.h"
#include "runtime/common/error.h"
#include "tests/host/host_test_util.h"
#include "tests/platform/zip_test_util.h"

// Damages a compressed archive entry inside a module file, reads it through the resource calls,
// and rebuilds the error from its serialized bytes to check code, entry name, reason and an empty
// cause.
TEST(ResourceErrors, DamagedEntryArrivesAsAFileError) {
    std::string bytes = kvtest::moduleWithArchive({{"menu.xml", kvtest::sampleText(4000), true}});
    // Skips the 30-byte local header and the 8-byte name, then goes 50 bytes into the entry's
    // data. The headers stay intact, so opening still succeeds and the damage comes to light only
    // on reading.
    bytes[bytes.find("PK\x03\x04") + 30 + 8 + 50] ^= 0x21;
    const std::string dir = kvtest::makeTempDir("resource-errors");
    std::ofstream(dir + "/m.so", std::ios::binary) << bytes;
    const std::u16string path = kvtest::archivePath(dir + "/m.so");
    ResourceHandle h = 0;
    ASSERT_TRUE(OpenResourceFileExtApi(&h, path.c_str(), "menu.xml", 0));
    std::string buffer(8000, '\0');
    uint32_t done = 0;
    EXPECT_FALSE(ReadResourceFileApi(h, &buffer[0], 8000, &done));
    unsigned char serialized[kResourceErrorBufferSize];
    ASSERT_TRUE(GetResourceFileErrorApi(h, serialized, 0));
    const Common::Error error = Common::read_serialized_error(serialized, sizeof serialized);
    EXPECT_EQ(error.GetCode(), 0x4000du);
    ASSERT_NE(error.GetNarrowParameter("name"), nullptr);
    EXPECT_STREQ(error.GetNarrowParameter("name"), "menu.xml");
    EXPECT_NE(error.GetNarrowParameter("reason"), nullptr);
    EXPECT_TRUE(error.GetCause().ok());
    CloseResourceFileApi(h);
    kvtest::removeTree(dir);
}
