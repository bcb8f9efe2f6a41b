// A boot disk of the password tests: a temporary directory with the
// entry-password file written as the product's tools write it (UTF-16
// little-endian, lines of the stored-text encoding).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "bootmenu/passwords.h"

namespace kvtest {

// The text as the runtime's encoder stores it.
inline std::u16string encodedUnits(const char16_t* text) {
    Processor::String out;
    EXPECT_TRUE(EncodeText(out, Processor::String(text)));
    return std::u16string(out.getBuffer(), size_t(out.length()));
}

class PasswordDiskFixture {
protected:
    void makeDisk() {
        char tmpl[] = "/tmp/kv-passwords.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        disk_ = std::make_unique<OSFileSystem>(root_);
        ASSERT_TRUE(disk_->valid());
    }
    void removeDisk() {
        disk_.reset();
        (void)system(("rm -rf '" + root_ + "'").c_str());
    }
    void putBytes(const std::string& name, const std::string& bytes) {
        std::ofstream(root_ + "/" + name, std::ios::binary) << bytes;
    }
    // The text as UTF-16 little-endian bytes in the password file.
    void putPasswordFile(const std::u16string& text) {
        std::string bytes;
        for (char16_t u : text) {
            bytes.push_back(char(u & 0xFF));
            bytes.push_back(char(u >> 8));
        }
        putBytes("7E2F05~1", bytes);
    }

    std::string root_;
    std::unique_ptr<OSFileSystem> disk_;
};

} // namespace kvtest
