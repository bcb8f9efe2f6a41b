/*
 * Checks that the boot menu's settings are kept in memory and never reach a file. Values go in and
 * come out through the settings store, while read() and write() are called directly on the
 * registry behind it. A subclass counts the attempts to open a file, and that count must still be
 * zero at the end.
 */
#include "bootmenu/bootmenu_registry.h"

#include <gtest/gtest.h>

#include <memory>

using namespace FX;

namespace {

// Counts every attempt of the store to open a file.
class WatchedRegistry : public bootmenu_registry {
public:
    int opened = 0;

protected:
    // Counts before it forwards the call, so an attempt that fails to open anything is counted
    // too.
    uni_file* openFileForRead(uni_file& file, const FXWString& name) override {
        ++opened;
        return bootmenu_registry::openFileForRead(file, name);
    }
    uni_file* openFileForWrite(uni_file& file, const FXWString& name) override {
        ++opened;
        return bootmenu_registry::openFileForWrite(file, name);
    }
};

TEST(BootmenuRegistry, SettingsLiveInMemoryAndNoFileIsTouched) {
    auto* registry = new WatchedRegistry;
    std::unique_ptr<FXSettingsStore> store(new FXKRegistryStore(registry));
    EXPECT_TRUE(registry->read());
    EXPECT_TRUE(store->writeString("MessageBox", "DontShow", FXWString(u"1")));
    EXPECT_TRUE(store->writeInt("Shell", "Width", 640));
    EXPECT_TRUE(registry->write());
    EXPECT_TRUE(registry->read()); // the run's settings stay as they are

    FXWString text;
    FXint number = 0;
    EXPECT_TRUE(store->readString("MessageBox", "DontShow", text));
    EXPECT_EQ(text.toStdUTF8(), "1");
    EXPECT_TRUE(store->readInt("Shell", "Width", number));
    EXPECT_EQ(number, 640);
    EXPECT_EQ(registry->opened, 0);

    // A new run starts empty.
    std::unique_ptr<FXSettingsStore> next(makeBootmenuSettingsStore());
    // The first store is still alive here, so this also shows that two stores do not share their
    // values.
    EXPECT_FALSE(next->readString("MessageBox", "DontShow", text));
}

} // namespace
