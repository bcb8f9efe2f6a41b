// Several threads read entries of one archive through one data file (one
// libzip archive shared between them) and make and free string loaders.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/resource_library.h"
#include "tests/platform/zip_test_util.h"

// Thread t reads entry (t + round) % 8, so its 40 rounds take it through the eight entries five
// times, alongside threads that started at other ones.
TEST(ResourceLibraryStress, ThreadsShareOneArchive) {
    char tmpl[] = "/tmp/kv-resources-stress.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string path = std::string(tmpl) + "/m.so";
    // Sizes run from 5000 to 12000 bytes and the even entries are deflated, so both ways of
    // storing data are read at the same time.
    std::vector<kvtest::ZipEntry> entries;
    for (int i = 0; i < 8; ++i)
        entries.push_back({"entry" + std::to_string(i), kvtest::sampleText(5000 + 1000 * i), i % 2 == 0});
    std::ofstream(path, std::ios::binary) << kvtest::moduleWithArchive(entries);
    const std::u16string archive = kvtest::archivePath(path);

    const ResourceHandle data = InitResourceDataFileApi();
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 40; ++round) {
                const auto& e = entries[(t + round) % entries.size()];
                ResourceHandle h = 0;
                if (!OpenResourceFileZipApi(&h, archive.c_str(), e.name.c_str(), data) || h == 0) {
                    ++failures;
                    continue;
                }
                // The 777 spare bytes let a full-size read start even at the end of the data: for
                // 5000 bytes, six reads give 4662, the seventh gives 338, and the eighth starts at
                // 5000 and returns 0.
                std::string got(e.data.size() + 777, '\0');
                uint32_t done = 0, total = 0;
                while (ReadResourceFileApi(h, &got[total], 777, &done) && done > 0)
                    total += done;
                if (total != e.data.size() || got.compare(0, total, e.data) != 0)
                    ++failures;
                CloseResourceFileApi(h);
                ResourceHandle loader = 0;
                // A loader is made even when the entry is no markup; it is just not valid, and it
                // still has to be freed.
                CreateResourceLoaderApi(&loader, archive.c_str(), "entry0", data);
                if (ValidResourceLoaderApi(loader))
                    ++failures; // not markup
                FreeResourceLoaderApi(loader);
            }
        });
    }
    for (auto& t : threads)
        t.join();
    // Closed only after the joins, because the threads open through this handle until their last
    // round.
    CloseResourceDataFileApi(data);
    EXPECT_EQ(failures.load(), 0);
    system(("rm -rf '" + std::string(tmpl) + "'").c_str());
}
