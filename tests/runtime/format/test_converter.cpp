/*
 * Checks text conversion in both directions, the keyed encoding of stored text, and the iterators
 * that find break positions. Encode and Decode call a converter with a buffer of limited size and
 * keep just the count it reports, so an expected empty string means that the converter reported
 * zero. The tests that pick a code page set the format context first and reset it at the end,
 * because converters made by kind number and the toolkit's 8-bit text both depend on it. The keyed
 * tests share TestKey, a fixed key whose output can be worked out by hand.
 */
#include "runtime/format/converter.h"
#include "platform/toolkit/fxwstring.h"
#include "runtime/format/locale_context.h"

#include "icu_defaults.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Processor;

namespace {

// The result is cut to the count returned by FromUnicode, so bytes written by a conversion that
// then reports 0 do not show up here.
std::string Encode(Converter& c, const std::u16string& text, int capacity = 64) {
    std::vector<char> out(capacity);
    int32_t n = c.FromUnicode(out.data(), capacity, text.data(), static_cast<int32_t>(text.size()));
    return std::string(out.data(), n);
}

// Capacity counts UTF-16 units, not bytes: a four-byte UTF-8 form needs two of them.
std::u16string Decode(Converter& c, const std::string& bytes, int capacity = 64) {
    std::vector<char16_t> out(capacity);
    int32_t n = c.ToUnicode(out.data(), capacity, bytes.data(), static_cast<int32_t>(bytes.size()));
    return std::u16string(out.data(), n);
}

// The 64 characters are all different, so each 6-bit index has one character and can be found
// again from it.
TextEncoderKey TestKey() {
    TextEncoderKey key;
    const char* alphabet = "QWERTYUIOPASDFGHJKLZXCVBNMqwertyuiopasdfghjklzxcvbnm0123456789-_";
    std::copy(alphabet, alphabet + 64, key.alphabet);
    key.header = 0x5A3C;
    // The cast keeps the low 16 bits: entry 0 is 13, entry 1 is 7932, and entry 9 is 71284 - 65536
    // = 5748.
    for (int i = 0; i < TextEncoderKey::kStreamLength; ++i)
        key.stream[i] = static_cast<uint16_t>(i * 7919 + 13);
    return key;
}

} // namespace

TEST(ConverterUTF8, EncodesStandardForms) {
    ConverterUTF8 c;
    EXPECT_EQ(Encode(c, u"A\u00E9"), "A\xC3\xA9");
    EXPECT_EQ(Encode(c, u"\u20AC"), "\xE2\x82\xAC");
    EXPECT_EQ(Encode(c, u"\U0001F600"), "\xF0\x9F\x98\x80"); // a surrogate pair: one four-byte form
    // A character is written only when all its bytes fit.
    EXPECT_EQ(Encode(c, u"a\u20AC", 3), "a");
    // The form needs four bytes and three are free, so no part of it is written.
    EXPECT_EQ(Encode(c, u"\U0001F600", 3), "");
    // This is an upper bound for sizing a buffer; "abc" itself encodes to three bytes.
    EXPECT_EQ(c.MaxBytesForString(String(u"abc")), 12);
}

TEST(ConverterUTF8, LoneSurrogatesFollowTheErrorMode) {
    const std::u16string text = u"a\xD800"
                                u"b\xDC00";
    struct Case {
        int mode;
        std::string expected;
    } cases[] = {
        {Converter::Substitute, "a\xEF\xBF\xBD"
                                "b\xEF\xBF\xBD"},
        {Converter::Skip, "ab"},
        {Converter::Stop, "a"},
    };
    for (const Case& k : cases) {
        ConverterUTF8 c;
        ASSERT_TRUE(c.SetErrorMode(k.mode));
        EXPECT_EQ(Encode(c, text), k.expected) << "mode " << k.mode;
    }
    ConverterUTF8 c;
    // A mode outside the three named ones is refused through the return value.
    EXPECT_FALSE(c.SetErrorMode(3));
}

TEST(ConverterUTF8, DecodesAndRefusesIllFormedInput) {
    ConverterUTF8 c;
    EXPECT_EQ(Decode(c, "\xC3\xA9\xE2\x82\xAC"), u"\u00E9\u20AC");
    EXPECT_EQ(Decode(c, "\xF0\x9F\x98\x80"), u"\U0001F600");
    // Ill-formed: overlong forms, stray trail bytes, surrogate code points,
    // bad trail bytes, truncated sequences and bytes that start nothing.
    struct Case {
        // Each maximal valid prefix of a broken sequence counts as one error. E2 82 before "A"
        // gives a single U+FFFD and "A" is then decoded normally, while ED A0 80 gives three,
        // since A0 cannot follow ED and each byte fails alone. F4 90 would lie above U+10FFFF, so
        // its four bytes give four.
        std::string bytes;
        std::u16string substituted, skipped, stopped;
    } cases[] = {
        {"\xC0\xAF", u"\uFFFD\uFFFD", u"", u""},        // not "/"
        {"x\xC0\x80y", u"x\uFFFD\uFFFDy", u"xy", u"x"}, // not NUL
        {"\x80", u"\uFFFD", u"", u""},
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", u"", u""},
        {"\xE2\x82"
         "A",
         u"\uFFFD"
         u"A",
         u"A", u""},
        {"ab\xE2\x82", u"ab\uFFFD", u"ab", u"ab"},
        {"\xF5\x80", u"\uFFFD\uFFFD", u"", u""},
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", u"", u""},
    };
    for (const Case& k : cases) {
        // The first converter keeps its initial mode, so the substituted column also shows that
        // Substitute is the default. Stop keeps what was decoded before the error: "x" for the
        // second case.
        ConverterUTF8 sub, skip, stop;
        skip.SetErrorMode(Converter::Skip);
        stop.SetErrorMode(Converter::Stop);
        EXPECT_EQ(Decode(sub, k.bytes), k.substituted);
        EXPECT_EQ(Decode(skip, k.bytes), k.skipped);
        EXPECT_EQ(Decode(stop, k.bytes), k.stopped);
    }
}

TEST(ConverterUTF8, ToStringAppendsAndBuffersStopWhenFull) {
    ConverterUTF8 c;
    String out(u"x");
    // The result is 2 although one unit is appended to the "x", so for this converter it cannot be
    // read as the number of units added.
    EXPECT_EQ(c.ToString(out, "\xC3\xA9", 2), 2);
    EXPECT_EQ(out, String(u"x\u00E9"));
    // A pair needs two units of room.
    EXPECT_EQ(Decode(c, "a\xF0\x9F\x98\x80", 2), u"a");
}

TEST(ConverterICU, DefaultConverterAndErrorModes) {
    // Kind 0 converts with the default converter: here ICU's own, UTF-8.
    std::unique_ptr<Converter> c(CreateConverter(0));
    ASSERT_TRUE(c);
    EXPECT_EQ(Encode(*c, u"\u00E9"), "\xC3\xA9");
    EXPECT_EQ(Decode(*c, "\xE2\x82\xAC"), u"\u20AC");
    ASSERT_TRUE(c->SetErrorMode(Converter::Skip));
    EXPECT_EQ(Encode(*c, u"a\xD800"
                         u"b"),
              "ab");
    // The two converters differ here: on a lone surrogate after "a", ConverterUTF8 in Stop mode
    // still returns the "a", while this one returns nothing.
    ASSERT_TRUE(c->SetErrorMode(Converter::Stop));
    EXPECT_EQ(Encode(*c, u"a\xD800"
                         u"b"),
              ""); // ICU reports the error: nothing counts
    EXPECT_FALSE(c->SetErrorMode(7));
}

TEST(ConverterICU, LocaleContextCodePage) {
    // Declared first so that its destructor runs last and puts ICU's defaults back after the
    // format context has been reset.
    IcuDefaults defaults;
    SetFormatContext("en_US", "windows-1252");
    {
        // Kind 2 follows the code page of the format context. In windows-1252 the euro sign is the
        // single byte 0x80.
        std::unique_ptr<Converter> c(CreateConverter(2));
        ASSERT_TRUE(c);
        EXPECT_EQ(Encode(*c, u"\u00E9\u20AC"), "\xE9\x80");
        EXPECT_EQ(Decode(*c, "\xE9\x80"), u"\u00E9\u20AC");
        String out;
        EXPECT_EQ(c->ToString(out, "\xE9", 1), 1);
        EXPECT_EQ(out, String(u"\u00E9"));
        char buffer[8];
        EXPECT_EQ(c->FromString(buffer, 8, String(u"ab")), 2);
        // The bound comes from the unit count alone, here one byte a unit, so a null text is
        // accepted.
        EXPECT_EQ(c->MaxBytesForUnits(nullptr, 5), 5);

        // U+0416 has no byte in windows-1252.
        const std::u16string text = u"a\u0416b";
        ASSERT_TRUE(c->SetErrorMode(Converter::Substitute));
        // ICU writes the control character 0x1A for a character that the code page lacks. The
        // expected literal is split so that "b" does not join the hex escape.
        EXPECT_EQ(Encode(*c, text), "a\x1A"
                                    "b");
        ASSERT_TRUE(c->SetErrorMode(Converter::Skip));
        EXPECT_EQ(Encode(*c, text), "ab");
        ASSERT_TRUE(c->SetErrorMode(Converter::Stop));
        EXPECT_EQ(Encode(*c, text), "");
        ASSERT_TRUE(c->SetErrorMode(Converter::Substitute));

        // Kind 3 gives UTF-8 even though the context names windows-1252.
        std::unique_ptr<Converter> utf8(CreateConverter(3));
        EXPECT_EQ(Encode(*utf8, u"\u20AC"), "\xE2\x82\xAC");
    } // the shared converters stay open
    // Made after the first two converters are destroyed: it would fail if destroying a borrower
    // closed the converter it had borrowed.
    std::unique_ptr<Converter> again(CreateConverter(2));
    EXPECT_EQ(Encode(*again, u"\u00E9"), "\xE9");
    ResetFormatContext();
}

// A mode set on a converter that borrows the shared code-page converter
// ends with it: the toolkit's 8-bit text substitutes again afterwards.
TEST(ConverterICU, BorrowedConverterGetsItsModeBack) {
    IcuDefaults defaults;
    SetFormatContext("en_US", "windows-1252");
    const FX::FXWString text(u"a\u0416b");
    ASSERT_EQ(text.getANSI(), "a\x1A"
                              "b");
    for (int mode : {Converter::Skip, Converter::Stop}) {
        {
            // The inner block matters: the saved mode is put back when the converter is destroyed,
            // so the check on the toolkit text has to come after the closing brace.
            std::unique_ptr<Converter> c(CreateConverter(2));
            ASSERT_TRUE(c->SetErrorMode(mode));
            ASSERT_TRUE(c->SetErrorMode(mode)); // set twice: the first mode saved is the shared one's
            // Proves that the mode really took effect, as otherwise the check after the block
            // would show nothing. Skip gives "ab" and Stop gives an empty string.
            EXPECT_NE(Encode(*c, u"a\u0416b"), "a\x1A"
                                               "b");
        }
        EXPECT_EQ(text.getANSI(), "a\x1A"
                                  "b")
            << mode;
    }
    ResetFormatContext();
}

// Each unit is encoded by itself, so NUL and unpaired surrogates survive too. The 65536 units and
// the header take three characters each, 196611 in all.
TEST(ConverterEncode, RoundTripsEveryCodeUnit) {
    ConverterEncode c(TestKey());
    std::u16string all;
    for (uint32_t u = 0; u < 0x10000; ++u)
        all.push_back(static_cast<char16_t>(u));
    const int32_t n = static_cast<int32_t>(all.size());
    std::vector<char> bytes(c.MaxBytesForUnits(nullptr, n));
    ASSERT_EQ(bytes.size(), 3u * (n + 1));
    ASSERT_EQ(c.FromUnicode(bytes.data(), static_cast<int32_t>(bytes.size()), all.data(), n), 3 * (n + 1));
    for (char b : bytes)
        ASSERT_NE(std::string(TestKey().alphabet, 64).find(b), std::string::npos);
    String out;
    // The count returned is that of the text units; the header group is checked and dropped.
    ASSERT_EQ(c.ToString(out, bytes.data(), static_cast<int32_t>(bytes.size())), n);
    EXPECT_TRUE(out == String(all.data(), n));
}

TEST(ConverterEncode, RefusesTamperedText) {
    ConverterEncode c(TestKey());
    std::string good = Encode(c, u"secret");
    ASSERT_EQ(good.size(), 21u);
    EXPECT_EQ(Decode(c, good), u"secret");

    std::string header = good;
    // The header is 0x5A3C ^ 13 = 0x5A31, which splits into the indexes 5, 40 and 49 and is
    // written "Ygb". Changing the first character alters the top four bits, so the header no
    // longer matches.
    header[0] = header[0] == 'Q' ? 'W' : 'Q';
    std::string foreign = good;
    foreign[7] = '+'; // not in the alphabet
    std::string topBits = good;
    // Position 6 starts the third group. A 16-bit value splits into 4 + 6 + 6 bits, so the first
    // index of a group can be at most 15.
    topBits[6] = '_'; // index 63 in the 4-bit position of a group
    std::string cut = good.substr(0, 20);
    // The last two inputs fail by length: 20 characters are not a multiple of three, and "QW" is
    // shorter than the header.
    for (const std::string& bad : {header, foreign, topBits, cut, std::string("QW")}) {
        EXPECT_EQ(Decode(c, bad), u"");
        String out(u"kept");
        // ToString must leave the caller's text as it was when it refuses the input, with nothing
        // appended.
        EXPECT_EQ(c.ToString(out, bad.data(), static_cast<int32_t>(bad.size())), 0);
        EXPECT_EQ(out, String(u"kept"));
    }
}

TEST(ConverterEncode, KeyStreamPositionWrapsAfter2039) {
    const TextEncoderKey key = TestKey();
    // Works out the expected group independently of the converter: the unit is XORed with a key
    // stream entry, then written as its top 4, middle 6 and low 6 bits.
    auto group = [&](char16_t unit, int entry) {
        uint16_t v = static_cast<uint16_t>(unit ^ key.stream[entry]);
        return std::string{key.alphabet[v >> 12], key.alphabet[(v >> 6) & 63], key.alphabet[v & 63]};
    };
    ConverterEncode c(key);
    std::u16string text(2041, u'a');
    // The header takes position 0 and unit i takes position i + 1, so 2041 units reach position
    // 2041, two steps into the second pass over the key stream. The buffer is exactly large
    // enough.
    std::string bytes = Encode(c, text, 3 * 2042);
    ASSERT_EQ(bytes.size(), 3u * 2042);
    EXPECT_EQ(bytes.substr(0, 3), group(key.header, 0));
    EXPECT_EQ(bytes.substr(3, 3), group(u'a', 1));        // unit 0 at position 1
    EXPECT_EQ(bytes.substr(3 * 2040, 3), group(u'a', 0)); // unit 2039 at position 2040: entry 0 again
    EXPECT_EQ(bytes.substr(3 * 2041, 3), group(u'a', 1));
    EXPECT_EQ(Decode(c, bytes, 4096), text);
}

TEST(ConverterEncode, CapacityAndKeyFile) {
    ConverterEncode c(TestKey());
    char small[8];
    // Two characters cannot hold even the header group. With a capacity of 8, two groups take 6
    // and a third would need 9.
    EXPECT_EQ(c.FromUnicode(small, 2, u"ab", 2), 0);
    EXPECT_EQ(c.FromUnicode(small, 8, u"ab", 2), 6);     // header and one unit fit
    EXPECT_FALSE(c.SetErrorMode(Converter::Substitute)); // no modes

    std::vector<unsigned char> file(TextEncoderKey::kFileSize, 0);
    TextEncoderKey key = TestKey();
    // The alphabet sits in the first 64 bytes of the file. Read also checks the size: one byte
    // less is refused.
    std::copy(key.alphabet, key.alphabet + 64, file.begin());
    TextEncoderKey read;
    EXPECT_TRUE(read.Read(file.data(), file.size()));
    EXPECT_FALSE(read.Read(file.data(), file.size() - 1));
    // With a repeated character, two indexes would be written alike and decoding could not tell
    // them apart.
    file[5] = file[4]; // a repeated character
    EXPECT_FALSE(read.Read(file.data(), file.size()));
    // This also removes the repeated character, so the refusal is due to the slash alone.
    file[5] = '/'; // not kept by invariant conversion
    EXPECT_FALSE(read.Read(file.data(), file.size()));
}

TEST(Converters, FactoryKinds) {
    for (int kind : {5, -1, 100})
        EXPECT_EQ(CreateConverter(kind), nullptr);
    std::unique_ptr<Converter> utf8(CreateConverter(1));
    EXPECT_NE(dynamic_cast<ConverterUTF8*>(utf8.get()), nullptr);
    EXPECT_EQ(CreateBreakIterator(3), nullptr);
}

TEST(BreakIterators, PathSeparators) {
    std::unique_ptr<BreakIterator> it(CreateBreakIterator(2));
    ASSERT_TRUE(it);
    EXPECT_FALSE(it->IsValid()); // no text
    it->SetText(String(u"a/b\\c"));
    EXPECT_TRUE(it->IsValid());
    EXPECT_EQ(it->Current(), 0u);
    std::vector<uint32_t> stops;
    // The stops lie in front of each separator and at the end of the text: 1 for "/", 3 for the
    // backslash, 5 for the end. Moving past the end makes the iterator invalid, and Prev does not
    // bring it back.
    while (it->Next())
        stops.push_back(it->Current());
    EXPECT_EQ(stops, (std::vector<uint32_t>{1, 3, 5}));
    EXPECT_FALSE(it->IsValid());
    EXPECT_FALSE(it->Prev());
}

TEST_F(EnUsTest, BreakIteratorsOverWordsAndLines) {
    std::unique_ptr<BreakIterator> words(CreateBreakIterator(1));
    ASSERT_TRUE(words);
    words->SetText(String(u"one two, three"));
    std::vector<uint32_t> b{words->Current()};
    // Word boundaries lie on both sides of spaces and punctuation, so "two," gives 4, 7 and 8. The
    // end, 14, still counts as valid; the next step ends the loop.
    while (words->Next() && words->IsValid())
        b.push_back(words->Current());
    EXPECT_EQ(b, (std::vector<uint32_t>{0, 3, 4, 7, 8, 9, 14}));
    EXPECT_FALSE(words->IsValid());
    EXPECT_FALSE(words->Next());

    std::unique_ptr<BreakIterator> lines(CreateBreakIterator(0));
    ASSERT_TRUE(lines);
    {
        String text(u"one two-three");
        lines->SetText(text);
    } // the iterator keeps its own copy of the text
    std::vector<uint32_t> l;
    // Lines may break after the space (4), after the hyphen (8) and at the end (13). The start is
    // not listed because the loop moves before it reads.
    while (lines->Next() && lines->IsValid())
        l.push_back(lines->Current());
    EXPECT_EQ(l, (std::vector<uint32_t>{4, 8, 13}));
}

TEST(WideBuffer, BytesBecomeUnits) {
    WideBuffer none(nullptr);
    EXPECT_EQ(none.get(), nullptr);
    // Each byte becomes the unit of the same value, with no code page involved.
    WideBuffer w("a\xE9");
    ASSERT_NE(w.get(), nullptr);
    EXPECT_EQ(std::u16string(w.get()), u"a\u00E9");
}

TEST(StoredText, RoundTripThroughTheArchiveKey) {
    ASSERT_TRUE(GetTextEncoderKey()) << "text_encoder.key is packed into the archive";
    String encoded(u"unchanged"), decoded(u"unchanged");
    // Empty text is refused in both directions, and the output keeps its old value.
    EXPECT_FALSE(EncodeText(encoded, String()));
    EXPECT_FALSE(DecodeStoredText(decoded, String()));
    EXPECT_EQ(encoded, String(u"unchanged"));
    EXPECT_EQ(decoded, String(u"unchanged"));

    const String secret(u"pa\u00DFw\u00F6rt \U0001F511");
    ASSERT_TRUE(EncodeText(encoded, secret));
    // The secret has 10 units, as the last character is a surrogate pair, so the encoded text has
    // 33 characters.
    EXPECT_EQ(encoded.length(), 3 * (secret.length() + 1));
    ASSERT_TRUE(DecodeStoredText(decoded, encoded));
    EXPECT_EQ(decoded, secret);

    String tampered(encoded);
    // The archive's key is not known here, so the replacement is chosen to differ from whatever
    // character comes first.
    tampered.setCharAt(0, tampered.charAt(0) == u'A' ? u'B' : u'A');
    String out(u"unchanged");
    EXPECT_FALSE(DecodeStoredText(out, tampered));
    EXPECT_EQ(out, String(u"unchanged"));
    String foreign(encoded);
    foreign.setCharAt(4, u'\u00E9'); // not an invariant character
    EXPECT_FALSE(DecodeStoredText(out, foreign));
    EXPECT_FALSE(DecodeStoredText(out, String(encoded.tempSubString(0, encoded.length() - 1))));
}
