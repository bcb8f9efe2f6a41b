/*
 * Checks Common::Error, a counted handle on an error block, and the byte form in which a chain of
 * errors travels. The first tests cover the block: where its text lives, how copies share it, what
 * a failed allocation gives and what a clone leaves out. The serialized tests build bytes with
 * SerializedErrorWriter, rebuild the chain with read_serialized_error and walk it through
 * GetCause. Truncated, malformed and random input goes through ReadExact and must leave only the
 * whole records before the damage. The last tests cover enumeration errors and an error thrown by
 * Processor.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "platform/serialized_error.h"
#include "runtime/common/error.h"

namespace {

using Common::Error;

icu::UnicodeString TextOf(const Error& e) {
    icu::UnicodeString s;
    e.GetText(s);
    return s;
}

// Counts e itself and its causes; an error that is ok ends the chain, so an empty one counts 0.
std::size_t ChainLength(const Error& e) {
    std::size_t n = 0;
    for (Error c = e; !c.ok(); c = c.GetCause())
        ++n;
    return n;
}

// Reads from a heap copy of exactly `length` bytes, so that any read past the
// end is caught by AddressSanitizer.
Error ReadExact(const std::vector<std::uint8_t>& bytes, std::size_t length) {
    // At least one byte is allocated, so length 0 is tested with a pointer that is not null.
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[length ? length : 1]);
    if (length)
        std::memcpy(copy.get(), bytes.data(), length);
    // The heap copy is freed on return, so the error must own everything it keeps from the bytes.
    return Common::read_serialized_error(copy.get(), length);
}

TEST(Error, ConstructorsKeepCodeIdsAndText) {
    const Error plain(0x11, 0x22, 0x40005);
    EXPECT_FALSE(plain.ok());
    EXPECT_EQ(plain.GetCode(), 0x40005u);
    // The second id fills the upper 32 bits: 0x22 and 0x11 give 0x2200000011.
    EXPECT_EQ(plain.GetIds(), (std::uint64_t(0x22) << 32) | 0x11);
    EXPECT_TRUE(TextOf(plain).isEmpty());
    // An error without parameters answers an empty string; an empty Error answers null.
    EXPECT_STREQ(plain.GetParameterNames(), "");

    // Text given to the constructor is taken byte by byte, 0xE9 as U+00E9, whereas messages in the
    // serialized form are UTF-8.
    const Error narrow(1, 2, 3, "caf\xE9");
    EXPECT_EQ(TextOf(narrow), icu::UnicodeString(u"caf\u00E9"));

    const char16_t wideText[] = u"wide \u20AC";
    const Error wide(1, 2, 3, wideText);
    EXPECT_EQ(TextOf(wide), icu::UnicodeString(wideText));
    EXPECT_NE(static_cast<const void*>(wide.Block() + 1), nullptr);
    // For copied text this field is an offset from the start of the block, and the text follows
    // directly after the header.
    EXPECT_EQ(wide.Block()->text, sizeof(Common::ErrorBlock)); // copied into the block

    const Error nullText(1, 2, 3, static_cast<const char*>(nullptr));
    EXPECT_TRUE(TextOf(nullText).isEmpty());
    // The first argument goes above the low 16 bits: 4 << 16 | 0x1a is 0x4001a.
    EXPECT_EQ(Common::MakeErrorCode(4, 0x1a), 0x4001au);
}

TEST(Error, CodeZeroAndEmptyErrorsHaveNoBlock) {
    // Code 0 means no error, so the ids and the text are dropped and no block is made.
    const Error zero(5, 6, 0, "ignored");
    EXPECT_TRUE(zero.ok());
    EXPECT_EQ(zero.Block(), nullptr);
    const Error empty;
    EXPECT_EQ(empty.GetCode(), 0u);
    EXPECT_EQ(empty.GetIds(), 0u);
    EXPECT_EQ(empty.GetParameterNames(), nullptr);
    EXPECT_EQ(empty.GetNarrowParameter("x"), nullptr);
    EXPECT_TRUE(empty.GetCause().ok());
    EXPECT_TRUE(Error::Empty().ok());
}

TEST(Error, CopiesShareTheBlockAndTheLastOneFreesIt) {
    // Held by pointer so that the first handle can be ended while the second lives on.
    auto first = std::make_unique<Error>(1, 2, 7, "shared");
    const Common::ErrorBlock* block = first->Block();
    Error second = *first;
    EXPECT_EQ(second.Block(), block);
    EXPECT_EQ(block->count.load(), 2);
    first.reset();
    EXPECT_EQ(block->count.load(), 1);
    EXPECT_EQ(TextOf(second), icu::UnicodeString(u"shared"));

    Error third(9, 9, 9);
    third = second; // the old block of `third` goes, the shared one gains
    EXPECT_EQ(block->count.load(), 2);
    third = third; // self-assignment keeps it
    EXPECT_EQ(block->count.load(), 2);
}

TEST(Error, TextInsideTheMessageTableIsReferenced) {
    static const char16_t table[] = u"first\0second";
    // The end of the range is one past the array's last element, the final NUL.
    Common::SetMessageTableRange(table, table + sizeof table / sizeof table[0]);
    // "first" takes five units and its NUL one, so index 6 is the start of "second".
    const Error e(1, 2, 3, table + 6);
    // Resetting the range keeps later tests from seeing it. The error made above already holds the
    // address, and the table is static.
    Common::SetMessageTableRange(nullptr, nullptr);
    EXPECT_EQ(e.Block()->size, sizeof(Common::ErrorBlock));
    // For text inside the range the field holds an address instead of an offset, and the block is
    // no larger than its header.
    EXPECT_EQ(e.Block()->text, reinterpret_cast<std::uintptr_t>(table + 6));
    EXPECT_EQ(TextOf(e), icu::UnicodeString(u"second"));
    // Outside the range the text is copied.
    const Error copied(1, 2, 3, table);
    EXPECT_EQ(copied.Block()->text, sizeof(Common::ErrorBlock));
}

TEST(Error, FailedAllocationGivesTheFallbackBlock) {
    auto failing = [](std::size_t) -> void* { return nullptr; };
    // The allocator is global state: the previous one must be put back below, or later tests would
    // get the fallback block too.
    const auto previous = Common::ErrorTesting::SetAllocator(failing);
    {
        // The inner scope ends these handles before the count of the shared fallback block is
        // compared with 1.
        const Error a(1, 2, 3, "no memory");
        const Error b = Common::read_serialized_error(nullptr, 0);
        // The fallback carries its own code; the 3 passed in is lost.
        EXPECT_EQ(a.GetCode(), 0xfff2u);
        EXPECT_EQ(a.Block(), &Common::g_error_fallback_block);
        // The fallback block cannot be cloned.
        EXPECT_EQ(a.Block()->operations->Clone(a.Block()), nullptr);
        const Error info = Common::MakeErrorInformation(1, 2, 3, u"m", "1", "T");
        EXPECT_EQ(info.GetCode(), 0xfff2u);
        // A serialized record whose block cannot be made ends the reading.
        SerializedErrorWriter w;
        w.AddError(5, 0, 0, "x");
        EXPECT_TRUE(Common::read_serialized_error(w.Bytes().data(), w.Bytes().size()).ok());
    }
    Common::ErrorTesting::SetAllocator(previous);
    EXPECT_EQ(Common::g_error_fallback_block.count.load(), 1);
}

TEST(Error, CloneCopiesWithoutCause) {
    SerializedErrorWriter w;
    w.AddError(0x10, 1, 2, "outer");
    // Parameters belong to the record added last, so "file" goes to the outer error.
    w.AddNarrow("file", "a.txt");
    w.AddError(0x20, 3, 4, "inner");
    const auto bytes = w.Bytes();
    const Error e = Common::read_serialized_error(bytes.data(), bytes.size());
    Common::ErrorBlock* clone = e.Block()->operations->Clone(e.Block());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->count.load(), 1);
    EXPECT_EQ(clone->cause, nullptr);
    EXPECT_EQ(clone->code, 0x10u);
    // A clone starts with one reference, and FromBlock takes its own. Setting the count to 0 first
    // makes held the sole owner, so that the block is freed with it.
    clone->count.store(0);
    const Error held = Error::FromBlock(clone);
    EXPECT_STREQ(held.GetNarrowParameter("file"), "a.txt");
    EXPECT_EQ(TextOf(held), icu::UnicodeString(u"outer"));
}

// The first record holds all three kinds of value and a name that is the beginning of another; the
// second has neither text nor parameters. Messages and wide values are given as UTF-8, while
// narrow values keep their bytes, such as 0xE9, as they are.
SerializedErrorWriter TwoRecords() {
    SerializedErrorWriter w;
    w.AddError(0x40003, 0xaabbccdd, 0x11223344, "outer \xE2\x82\xAC");
    w.AddNumber("sizes", 0x0102030405060708ull);
    w.AddNumber("size", 42);
    w.AddNarrow("path", "C:\\x\xE9");
    w.AddWide("advice", "retry \xC3\xA9");
    w.AddError(0x10001, 5, 6, "");
    return w;
}

TEST(SerializedError, RoundTripOfTwoRecords) {
    const auto bytes = TwoRecords().Bytes();
    const Error e = Common::read_serialized_error(bytes.data(), bytes.size());
    ASSERT_EQ(ChainLength(e), 2u);
    EXPECT_EQ(e.GetCode(), 0x40003u);
    EXPECT_EQ(e.GetIds(), (std::uint64_t(0x11223344) << 32) | 0xaabbccdd);
    EXPECT_EQ(TextOf(e), icu::UnicodeString(u"outer \u20AC"));
    EXPECT_STREQ(e.GetParameterNames(), "sizes,size,path,advice");
    // Names are compared whole: "size" selects the second value.
    EXPECT_EQ(e.GetNumberParameter("size"), 42u);
    EXPECT_EQ(e.GetNumberParameter("sizes"), 0x0102030405060708ull);
    EXPECT_STREQ(e.GetNarrowParameter("path"), "C:\\x\xE9");
    EXPECT_EQ(std::u16string(e.GetWideParameter("advice")), u"retry \u00E9");
    // A lookup of the wrong type or an unknown name answers 0 or null.
    EXPECT_EQ(e.GetNarrowParameter("size"), nullptr);
    EXPECT_EQ(e.GetWideParameter("path"), nullptr);
    EXPECT_EQ(e.GetNumberParameter("siz"), 0u);
    EXPECT_EQ(e.GetNarrowParameter(nullptr), nullptr);

    const Error cause = e.GetCause();
    EXPECT_EQ(cause.GetCode(), 0x10001u);
    EXPECT_STREQ(cause.GetParameterNames(), "");
    EXPECT_TRUE(cause.GetCause().ok());

    // Writing the rebuilt chain again gives the same bytes.
    EXPECT_EQ(e.Serialize(), bytes);
}

TEST(SerializedError, CauseOutlivesTheHeadWhileHeld) {
    const auto bytes = TwoRecords().Bytes();
    auto head = std::make_unique<Error>(Common::read_serialized_error(bytes.data(), bytes.size()));
    const Error cause = head->GetCause();
    // One reference belongs to the head, as its cause, and one to the local handle.
    EXPECT_EQ(cause.Block()->count.load(), 2);
    head.reset();
    EXPECT_EQ(cause.Block()->count.load(), 1);
    EXPECT_EQ(cause.GetCode(), 0x10001u);
}

TEST(SerializedError, VersionAndEmptyInput) {
    auto bytes = TwoRecords().Bytes();
    EXPECT_TRUE(Common::read_serialized_error(nullptr, 10).ok());
    EXPECT_TRUE(ReadExact(bytes, 0).ok());
    EXPECT_TRUE(ReadExact(bytes, 1).ok()); // the version alone
    // The first byte is the version; with anything but the expected 1, here 2, the whole list is
    // refused.
    bytes[0] = 2;
    EXPECT_TRUE(ReadExact(bytes, bytes.size()).ok());
}

// Cuts the bytes at each possible length and works out how many whole records must survive.
TEST(SerializedError, EveryTruncationKeepsOnlyWholeRecords) {
    SerializedErrorWriter one;
    one.AddError(0x40003, 0xaabbccdd, 0x11223344, "outer \xE2\x82\xAC");
    one.AddNumber("sizes", 0x0102030405060708ull);
    one.AddNumber("size", 42);
    one.AddNarrow("path", "C:\\x\xE9");
    one.AddWide("advice", "retry \xC3\xA9");
    // Taking off the four bytes that end the list leaves the offset at which the first record
    // stops; TwoRecords begins with the same record.
    const std::size_t firstEnd = one.Bytes().size() - 4;
    const auto bytes = TwoRecords().Bytes();
    for (std::size_t len = 0; len <= bytes.size(); ++len) {
        const Error e = ReadExact(bytes, len);
        // The end mark itself is not needed: a cut inside the last four bytes still gives both
        // records. Shorter input gives one record from firstEnd on, and none before it.
        const std::size_t expected = len < firstEnd ? 0 : len < bytes.size() - 4 ? 1 : 2;
        EXPECT_EQ(ChainLength(e), expected) << "length " << len;
    }
}

// A valid first record followed by a hostile second one: the chain keeps the
// first only.
TEST(SerializedError, MalformedRecordEndsTheChain) {
    SerializedErrorWriter w;
    w.AddError(0x40001, 1, 2, "ok");
    auto good = w.Bytes();
    good.resize(good.size() - 4); // drop the list's end
    // Twelve bytes open a record: the code, lowest byte first, so 7 gives 07 00 00 00, and then
    // eight bytes left at zero.
    auto header = [](std::uint32_t code) {
        std::vector<std::uint8_t> r(12, 0);
        for (int i = 0; i < 4; ++i)
            r[i] = std::uint8_t(code >> (8 * i));
        return r;
    };
    auto text = [](std::vector<std::uint8_t> r, const std::string& s) {
        r.insert(r.end(), s.begin(), s.end());
        return r;
    };
    using B = std::vector<std::uint8_t>;
    // Records holding a NUL are built with an explicit length, because a string made from a plain
    // literal would stop at the first one. In the last case the number is complete, but the input
    // ends where another name or the closing NUL should follow.
    const struct {
        const char* name;
        B record;
    } cases[] = {
        {"unknown type byte", text(header(7), std::string("m\0n\0X", 5) + std::string("\0\0", 2))},
        {"message without NUL", text(header(7), "message")},
        {"message not UTF-8", text(header(7), std::string("\xC3\x41\0\0", 4))},
        {"name without NUL", text(header(7), std::string("m\0name", 6))},
        {"name without type byte", text(header(7), std::string("m\0name\0", 7))},
        {"short number", text(header(7), std::string("m\0n\0N1234567", 12))},
        {"narrow without NUL", text(header(7), std::string("m\0n\0Aabc", 8))},
        {"wide not UTF-8", text(header(7), std::string("m\0n\0W\xC3\x41\0\0", 10))},
        {"wide with a surrogate code point", text(header(7), std::string("m\0n\0W\xED\xA0\x80\0\0", 11))},
        {"message with a cut four-byte form", text(header(7), std::string("\xF0\x9F\x98\0\0", 5))},
        {"no end of parameters", text(header(7), std::string("m\0n\0N12345678", 13))},
    };
    for (const auto& c : cases) {
        B bytes = good;
        bytes.insert(bytes.end(), c.record.begin(), c.record.end());
        const Error e = ReadExact(bytes, bytes.size());
        EXPECT_EQ(ChainLength(e), 1u) << c.name;
        EXPECT_EQ(e.GetCode(), 0x40001u) << c.name;
        // The same record first gives no error at all.
        B alone = {1};
        // The lone 1 in front is the version byte, so the damaged record itself is what gets
        // refused.
        alone.insert(alone.end(), c.record.begin(), c.record.end());
        EXPECT_TRUE(ReadExact(alone, alone.size()).ok()) << c.name;
    }
}

TEST(SerializedError, RandomBytesNeverReadPastTheBuffer) {
    // A fixed seed makes a failing round repeatable.
    std::mt19937 rng(1234);
    const auto base = TwoRecords().Bytes();
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::uint8_t> bytes = base;
        // Between one and six bytes are overwritten; a place may be hit twice or receive its old
        // value.
        const int flips = 1 + int(rng() % 6);
        for (int i = 0; i < flips; ++i)
            bytes[rng() % bytes.size()] = std::uint8_t(rng());
        // The version is restored, or many rounds would end at the first check without reaching
        // the records.
        bytes[0] = 1;
        // The modulus is size + 1, so the full length can be drawn as well as 0.
        const Error e = ReadExact(bytes, rng() % (bytes.size() + 1));
        for (Error c = e; !c.ok(); c = c.GetCause()) {
            icu::UnicodeString s;
            c.GetText(s);
            const char* names = c.GetParameterNames();
            ASSERT_NE(names, nullptr);
            // The answers do not matter here; the lookups are made to walk the parameters of
            // whatever was rebuilt.
            c.GetNumberParameter("size");
            c.GetWideParameter("advice");
        }
    }
}

TEST(SerializedError, WriterCopyToKeepsWholeRecords) {
    const SerializedErrorWriter w = TwoRecords();
    const auto all = w.Bytes();
    std::vector<std::uint8_t> buf(all.size());
    EXPECT_EQ(w.CopyTo(buf.data(), buf.size()), all.size());
    EXPECT_EQ(buf, all);
    // Even an empty list needs five bytes, the version and the four-byte end, so nothing is
    // written into four.
    EXPECT_EQ(w.CopyTo(buf.data(), 4), 0u);
    // Room for less than the first record: an empty list.
    EXPECT_EQ(w.CopyTo(buf.data(), 20), 5u);
    EXPECT_TRUE(Common::read_serialized_error(buf.data(), 5).ok());
    // Room for the first record only.
    const std::size_t n = w.CopyTo(buf.data(), all.size() - 1);
    EXPECT_EQ(ChainLength(Common::read_serialized_error(buf.data(), n)), 1u);
}

TEST(SerializedError, WriterDropsNamesTheReaderCannotKeep) {
    SerializedErrorWriter w;
    // There is no record yet to attach this to, so it is dropped.
    w.AddNumber("before any record", 1);
    w.AddError(0, 1, 1, "code 0 is not written");
    // It goes with the refused record above instead of being attached to another one.
    w.AddNumber("dropped with it", 1);
    w.AddError(3, 0, 0, "m");
    // An empty name, like the name with a NUL inside below, would be misread in a format that ends
    // names with a NUL.
    w.AddNumber("", 1);
    w.AddNumber(std::string("a\0b", 3), 2);
    w.AddNarrow("kept", "v");
    const auto bytes = w.Bytes();
    const Error e = Common::read_serialized_error(bytes.data(), bytes.size());
    EXPECT_EQ(ChainLength(e), 1u);
    EXPECT_STREQ(e.GetParameterNames(), "kept");
}

// What the writer writes reads back equal, and writes out the same bytes:
// text outside the basic plane (four-byte UTF-8) in messages and values,
// names holding ",", names that are prefixes of others.
TEST(SerializedError, EverythingWrittenReadsBackEqual) {
    SerializedErrorWriter w;
    // The two sequences are U+1F600 and U+10FFFF, the last code point there is; both become
    // surrogate pairs in UTF-16.
    w.AddError(0x40001, 1, 2, "emoji \xF0\x9F\x98\x80 and \xF4\x8F\xBF\xBF");
    w.AddNumber("a,b", 7);
    w.AddNumber("a", 8);
    w.AddNumber(",", 9);
    w.AddWide("path", "C:\\\xF0\x90\x80\x80.txt");
    w.AddError(0x40002, 3, 4, "cause \xF0\x9F\x92\xBE");
    w.AddNarrow("b,", "v");
    const auto bytes = w.Bytes();
    const Error e = Common::read_serialized_error(bytes.data(), bytes.size());
    ASSERT_EQ(ChainLength(e), 2u);
    EXPECT_EQ(TextOf(e), icu::UnicodeString(u"emoji \U0001F600 and \U0010FFFF"));
    EXPECT_EQ(e.GetNumberParameter("a,b"), 7u);
    EXPECT_EQ(e.GetNumberParameter("a"), 8u);
    EXPECT_EQ(e.GetNumberParameter(","), 9u);
    // Joined with commas the names read "a,b,a,,,path", so a lookup that split this text at commas
    // would wrongly find a "b".
    EXPECT_EQ(e.GetNumberParameter("b"), 0u);
    EXPECT_EQ(std::u16string(e.GetWideParameter("path")), u"C:\\\U00010000.txt");
    EXPECT_EQ(TextOf(e.GetCause()), icu::UnicodeString(u"cause \U0001F4BE"));
    EXPECT_STREQ(e.GetCause().GetNarrowParameter("b,"), "v");
    EXPECT_EQ(e.Serialize(), bytes);
}

// The last two arguments, value and type name, are answered under the fixed names ErrorValue and
// EnumTypeName.
TEST(ErrorInformation, AnswersItsTwoNarrowParameters) {
    const Error e =
        Common::MakeErrorInformation(0xe514f17b, 0xd864380e, 0x10073, u"no name for 42", "42", "Type");
    EXPECT_EQ(e.GetCode(), 0x10073u);
    EXPECT_EQ(TextOf(e), icu::UnicodeString(u"no name for 42"));
    EXPECT_STREQ(e.GetNarrowParameter("ErrorValue"), "42");
    EXPECT_STREQ(e.GetNarrowParameter("EnumTypeName"), "Type");
    EXPECT_EQ(e.GetNarrowParameter("Other"), nullptr);
    // Both parameters are narrow, so asking for a number gives 0 and asking for wide text gives
    // null.
    EXPECT_EQ(e.GetNumberParameter("ErrorValue"), 0u);
    EXPECT_EQ(e.GetWideParameter("ErrorValue"), nullptr);
    EXPECT_STREQ(e.GetParameterNames(), "ErrorValue,EnumTypeName");
    EXPECT_TRUE(Common::MakeErrorInformation(1, 2, 0, u"m", "1", "T").ok());

    // Once read back, the two parameters are ordinary ones of a serialized record and must still
    // answer by name.
    const auto bytes = e.Serialize();
    const Error back = Common::read_serialized_error(bytes.data(), bytes.size());
    EXPECT_STREQ(back.GetNarrowParameter("EnumTypeName"), "Type");
    EXPECT_EQ(TextOf(back), icu::UnicodeString(u"no name for 42"));
}

TEST(ProcessorError, IsThrownAndCaughtAsCommonError) {
    // Catching by the base class shows that code and text survive the throw. The return skips
    // FAIL, which is reached when nothing was thrown.
    try {
        throw Processor::Error(0x7fd2d90b, 0xa05c4c82, 0x10001, "Attempt to use null reference.");
    } catch (const Common::Error& e) {
        EXPECT_EQ(e.GetCode(), 0x10001u);
        EXPECT_EQ(TextOf(e), icu::UnicodeString(u"Attempt to use null reference."));
        return;
    }
    FAIL();
}

} // namespace
