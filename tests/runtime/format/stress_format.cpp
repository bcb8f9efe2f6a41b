// Formatting from several threads at once: the convenience functions, the
// shared text pools of variants and the toolkit's 8-bit codec.
#include "platform/toolkit/fxwstring.h"
#include "runtime/format/locale_context.h"
#include "runtime/format/message_format.h"
#include "runtime/processor/variant.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Processor;

TEST(FormatStress, ConcurrentFormattingAndPools) {
    SetFormatContext("en_US", "windows-1252");
    // Warm the shared formatters before the threads share them.
    EXPECT_EQ(Variant(u"7").toULong(), 7u);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < 2000; ++i) {
                Variant args[3] = {Variant(i), Variant(u"files"), Variant(t)};
                String out;
                FormatMessage(out, String(u"{0} {1} {2,choice,0#zero|0<more}"), args, 3);
                String expected = Variant(i).toString();
                expected.append(u" files ").append(t == 0 ? u"zero" : u"more");
                if (!(out == expected))
                    ++wrong;
                Variant copy = args[1];
                if (Variant(u" 0x1F ").toULong() != 31u)
                    ++wrong;
                if (FX::FXWString(u"\u20AC").getANSI() != "\x80")
                    ++wrong;
            }
        });
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_LE(Variant::PooledStrings(), 10);
    ResetFormatContext();
}
