// Several threads make the process-wide resource services at the same
// moment (each made once), then read resources side by side.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "runtime/common/message_table.h"
#include "runtime/common/resources.h"
#include "runtime/markup/xml_reader.h"

namespace {

TEST(ResourceStress, FirstUseFromManyThreads) {
    constexpr int kThreads = 8;
    std::atomic<int> ready{0};
    // Each thread writes only the slot of its own index, so the vectors need no lock; they have
    // their full size beforehand and are read after the joins.
    std::vector<Common::ModuleResourceAccessor*> seen(kThreads);
    std::vector<const char16_t*> strings(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            ++ready;
            // Spins until all eight threads have arrived, so that the first calls below overlap
            // instead of one thread finishing them alone.
            while (ready < kThreads) {
            }
            seen[i] = Common::GetResourceAccessor();
            strings[i] = Common::GetResourceString("KELVANE_INTERNAL");
            (void)get_module_path();
            for (int round = 0; round < 20; ++round) {
                uint32_t size = 0;
                // The file below reads this array in place, so the array has to outlive it within
                // the round.
                std::unique_ptr<char[]> data(load_resource_file("ob_boot_dynamic.xml", &size));
                ASSERT_TRUE(data);
                buf_ifile<char> in(data.get(), size, false);
                xml_document doc;
                unsigned line, column;
                ASSERT_TRUE(parse_xml(doc, in, line, column));
                ASSERT_EQ(std::u16string(message_text(1056)), u"The end of the file has been reached.");
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    ASSERT_NE(seen[0], nullptr);
    for (int i = 1; i < kThreads; ++i) {
        // Compares addresses, not contents: a second creation would give an equal object at
        // another place.
        EXPECT_EQ(seen[i], seen[0]);
        EXPECT_EQ(strings[i], strings[0]);
    }
}

} // namespace
