// Locks under contention: a static mutex taken recursively by many threads,
// and a reader/writer lock whose readers check that no writer is inside.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "runtime/common/sync.h"

namespace {

using namespace Common;

StaticMutex g_mutex; // constant-initialised
// A plain long guarded by g_mutex alone, so a failure of mutual exclusion can show as a lost
// increment.
long g_counter = 0;

TEST(SyncStress, StaticMutexUnderContention) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 8000; ++i) {
                StaticMutex::Guard outer(g_mutex);
                if (i % 7 == 0) {
                    // Every seventh pass takes the mutex again on the same thread, which would
                    // hang if it were not recursive.
                    StaticMutex::Guard inner(g_mutex);
                    ++g_counter;
                } else {
                    ++g_counter;
                }
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(g_counter, 8 * 8000);
}

TEST(SyncStress, ReadWriteLockReadersNeverMeetAWriter) {
    ReadWriteLock lock;
    std::atomic<int> readers{0};
    std::atomic<int> writers{0};
    std::atomic<int> broken{0};
    long value = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 10000; ++i) {
                // Adding t shifts the writing turns between threads. Each thread still writes in
                // one turn of five, 10000 / 5 = 2000 times.
                if ((i + t) % 5 == 0) {
                    ReadWriteLock::WriteGuard w(lock);
                    // fetch_add answers the count before the increment, so anything but 0 means
                    // another writer is inside.
                    if (writers.fetch_add(1) != 0 || readers.load() != 0)
                        ++broken;
                    ++value;
                    if (i % 3 == 0) {
                        ReadWriteLock::ReadGuard alsoRead(lock); // the writer may read
                    }
                    // Lowered while w still holds the lock; otherwise the next holder could see a
                    // writer that has already left.
                    writers.fetch_sub(1);
                } else {
                    ReadWriteLock::ReadGuard r(lock);
                    readers.fetch_add(1);
                    if (writers.load() != 0)
                        ++broken;
                    // volatile keeps the read of value from being optimised away.
                    volatile long seen = value;
                    (void)seen;
                    readers.fetch_sub(1);
                }
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(broken.load(), 0);
    // value is not atomic, so overlapping writers could also leave it short of 12000.
    EXPECT_EQ(value, 6 * 2000);
}

} // namespace
