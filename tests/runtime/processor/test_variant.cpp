/*
 * Builds Variants of the different tags and checks three ways of reading them: typed getters,
 * which accept their own tag, conversions such as toULong, which parse or narrow other tags, and
 * the text used in messages. Failures are caught through Thrown, which lets a test compare code
 * and text: 0xf0002 when a getter meets another tag, 0xf0001 when no conversion exists or the text
 * cannot be parsed. Interface values are converted by asking the object itself, binary ones have
 * text forms of their own. The pool tests count the string and identifier buffers kept for reuse.
 */
#include "runtime/processor/variant.h"

#include "runtime/format/message_format.h"
#include "runtime/processor/reflection.h"
#include "tests/runtime/format/icu_defaults.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Processor;

namespace {

// Runs f, which must throw a Variant::Error; answers its code and text.
template <class F>
std::pair<uint32_t, String> Thrown(F f) {
    try {
        f();
    } catch (const Variant::Error& e) {
        String text;
        e.GetText(text);
        return {e.GetCode(), text};
    }
    ADD_FAILURE() << "nothing thrown";
    // ADD_FAILURE does not leave the function, so a code of 0 is returned for the caller to
    // compare.
    return {0, String()};
}

bool Contains(const String& text, const char16_t* part) { return text.indexOf(String(part)) >= 0; }

// Fixture for tests whose expected text depends on the locale, such as the grouping in
// "1,234,567".
class VariantTest : public EnUsTest {};

} // namespace

TEST_F(VariantTest, ConstructionTagsAndCopies) {
    EXPECT_EQ(Variant().getType(), Variant::TEmpty);
    EXPECT_EQ(Variant(5).getType(), Variant::TLong);
    EXPECT_EQ(Variant(5u).getType(), Variant::TULong);
    // unsigned long shares the tag of unsigned int, while unsigned long long has its own.
    EXPECT_EQ(Variant(5ul).getType(), Variant::TULong);
    EXPECT_EQ(Variant(5ll).getType(), Variant::TLong64);
    EXPECT_EQ(Variant(5ull).getType(), Variant::TULong64);
    EXPECT_EQ(Variant(true).getType(), Variant::TBool);
    EXPECT_EQ(Variant(u"x").getType(), Variant::TString);
    EXPECT_EQ(Variant("x").getType(), Variant::TString);
    // A std::string becomes an identifier, whereas a char pointer becomes a string.
    EXPECT_EQ(Variant(std::string("x")).getType(), Variant::TIdentifier);
    EXPECT_EQ(Variant(Date(1.0)).getType(), Variant::TDate);

    Variant a(u"text");
    // b must own its text or share it by count, since a is overwritten on the next line.
    Variant b(a);
    a = Variant(7);
    EXPECT_EQ(b.getString(), String(u"text"));
    EXPECT_EQ(a.getLong(), 7);
    b = b;
    EXPECT_EQ(b.getString(), String(u"text"));
    b.Clear();
    EXPECT_EQ(b.getType(), Variant::TEmpty);

    Common::Error error(1, 2, 0x40011);
    Variant e(error);
    Variant e2 = e;
    EXPECT_EQ(e2.getError().GetCode(), 0x40011u);
    EXPECT_EQ(Variant("\xE9").getString().charAt(0), 0x00E9);
}

TEST_F(VariantTest, TypedAccessOfAnotherTagThrows) {
    // Getters do not convert: the value 5 would fit a long, but its tag is TULong. The message
    // names the wanted type, the tag found and the value.
    auto [code, text] = Thrown([] { Variant(5u).getLong(); });
    EXPECT_EQ(code, 0xf0002u);
    EXPECT_EQ(text, String(u"Failed to get value of type 'TLong' from value TULong('5')."));
    EXPECT_EQ(Thrown([] { Variant().getString(); }).first, 0xf0002u);
    Variant v(3);
    EXPECT_THROW(v.getDouble(), Variant::Error);
    EXPECT_EQ(v.getLong(), 3); // unchanged
}

TEST_F(VariantTest, ToULong) {
    // Blanks around the number are ignored and the 0x prefix selects base 16: 1 * 16 + 15 = 31.
    EXPECT_EQ(Variant(u" 0x1F ").toULong(), 31u);
    EXPECT_EQ(Variant(u"12").toULong(), 12u);
    // The unit multiplies before the fraction is cut: 1.5 * 1024 = 1536.
    EXPECT_EQ(Variant(u"1.5 KB").toULong(), 1536u);
    EXPECT_EQ(Variant(std::string("42")).toULong(), 42u);
    // Negative numbers wrap modulo 2^32, so -1 gives the largest value.
    EXPECT_EQ(Variant(-1).toULong(), 0xFFFFFFFFu);
    // Cut toward zero to -1 first, then wrapped like the integer above.
    EXPECT_EQ(Variant(-1.9).toULong(), 0xFFFFFFFFu);
    // A date is divided by 1000 and cut: 12345 gives 12.
    EXPECT_EQ(Variant(Date(12345.0)).toULong(), 12u);
    // The upper 32 bits are dropped, which leaves 5.
    EXPECT_EQ(Variant(0x100000005ull).toULong(), 5u);
    EXPECT_EQ(Variant(true).toULong(), 1u);
    // Text is stricter than numbers: "-1" throws although the integer -1 wraps. A leading point,
    // an empty string and a word that is no unit are refused too.
    for (const char16_t* bad : {u"-1", u".5", u"abc", u"", u"12 apples"}) {
        auto [code, text] = Thrown([&] { Variant(bad).toULong(); });
        EXPECT_EQ(code, 0xf0001u);
        EXPECT_TRUE(Contains(text, u"TString")) << String(bad).length();
        EXPECT_TRUE(Contains(text, u"TULong"));
    }
    EXPECT_EQ(Thrown([] { Variant().toULong(); }).first, 0xf0001u);
}

TEST_F(VariantTest, ToDouble) {
    EXPECT_EQ(Variant(u"1.5").toDouble(), 1.5);
    EXPECT_EQ(Variant(u"2 MB").toDouble(), 2.0 * 1048576);
    // Above the signed 32-bit maximum, so a detour through a signed long would make it negative.
    EXPECT_EQ(Variant(4000000000u).toDouble(), 4e9);
    EXPECT_EQ(Variant(-2).toDouble(), -2.0);
    // A double cannot hold this value exactly; the literal and the conversion both round to 2^64.
    EXPECT_EQ(Variant::ULong64(UINT64_MAX).toDouble(), 18446744073709551615.0);
    // Zero with a unit counts as a failed conversion, not as 0.
    auto [code, text] = Thrown([] { Variant(u"0 KB").toDouble(); });
    EXPECT_EQ(code, 0xf0001u);
    EXPECT_EQ(text, String(u"Failed to convert from TString('0 KB') to TDouble."));
}

TEST_F(VariantTest, ToStringAndToStdString) {
    // The date 0 stands for no date and gives empty text; one day later gives some text.
    EXPECT_EQ(Variant(Date(0.0)).toString(), String());
    EXPECT_FALSE(Variant(Date(86400000.0)).toString().isEmpty());
    EXPECT_EQ(Variant(true).toString(), String(u"true"));
    EXPECT_EQ(Variant(false).toStdString(), "false");
    EXPECT_EQ(Variant().toString(), String());
    EXPECT_EQ(Variant(1234567).toString(), String(u"1,234,567"));
    EXPECT_EQ(Variant(2.5).toString(), String(u"2.5"));
    // 64-bit values: decimal digits without grouping, signed ones with a sign.
    EXPECT_EQ(Variant::Long64(-1).toString(), String(u"-1"));
    EXPECT_EQ(Variant::ULong64(UINT64_MAX).toString(), String(u"18446744073709551615"));
    EXPECT_EQ(Variant(std::string("ab")).toString(), String(u"ab"));
    // Each unit keeps its low byte, so U+0141 becomes 0x41, "A". The expected literal is split
    // because "b" would otherwise be read as another digit of the hex escape.
    EXPECT_EQ(Variant(u"a\u0141b").toStdString(), std::string("a\x41"
                                                              "b")); // low bytes
    // The narrow text ends at the embedded NUL.
    EXPECT_EQ(Variant(String(u"a\0b", 3)).toStdString(), "a");
    Common::Error error(1, 2, 0x40011);
    auto [code, text] = Thrown([&] { Variant(error).toString(); });
    EXPECT_EQ(code, 0xf0001u);
    EXPECT_TRUE(Contains(text, u"TError"));
}

TEST(VariantBase64, GroupsAndPadding) {
    const unsigned char bytes[] = {'M', 'a', 'n'};
    EXPECT_EQ(Base64Text(bytes, 3), String(u"TWFu"));
    EXPECT_EQ(Base64Text(bytes, 2), String(u"TWE="));
    // The byte 0x4D is 01001101. Its first six bits are 19, "T"; the last two, filled with zeros,
    // are 16, "Q"; two "=" complete the group of four.
    EXPECT_EQ(Base64Text(bytes, 1), String(u"TQ=="));
    EXPECT_EQ(Base64Text(bytes, 0), String());
}

TEST_F(VariantTest, TypeNames) {
    EXPECT_EQ(Variant::typeName(Variant::TDate), "TDate");
    EXPECT_EQ(Variant::typeName(Variant::TEmpty), "TEmpty");
    try {
        // An unknown tag throws Common::Error, carrying the number as text and the name of the
        // enumeration.
        Variant::typeName(42);
        FAIL();
    } catch (const Common::Error& e) {
        EXPECT_EQ(e.GetCode(), 0x10073u);
        EXPECT_STREQ(e.GetNarrowParameter("ErrorValue"), "42");
        EXPECT_STREQ(e.GetNarrowParameter("EnumTypeName"), "Type");
    }
}

TEST(VariantPool, KeepsAtMostTenStrings) {
    std::vector<Variant> values;
    // More strings are released than the pool keeps, so it ends full whatever it held before.
    for (int i = 0; i < 25; ++i)
        values.emplace_back(u"pooled text");
    values.clear();
    EXPECT_EQ(Variant::PooledStrings(), 10);
    {
        Variant a(u"reused");
        // The new Variant takes its string from the pool, 10 - 1 = 9, and gives it back at the end
        // of the block.
        EXPECT_EQ(Variant::PooledStrings(), 9);
        EXPECT_EQ(a.getString(), String(u"reused"));
    }
    EXPECT_EQ(Variant::PooledStrings(), 10);
    std::vector<Variant> ids;
    // Identifiers are pooled apart from strings, with the same limit of ten.
    for (int i = 0; i < 12; ++i)
        ids.emplace_back(std::string("id"));
    ids.clear();
    EXPECT_EQ(Variant::PooledIdentifiers(), 10);
}

namespace {

// Answers each requested tag with a distinct value, so a test can tell which target a conversion
// asked for, and counts the requests.
class Convertible : public VariantConvertible {
public:
    Variant ConvertTo(uint32_t target) override {
        ++calls;
        switch (target) {
        case Variant::TULong:
            return Variant(42u);
        case Variant::TString:
            return Variant(u"forty-two");
        case Variant::TIdentifier:
            return Variant(std::string("id42"));
        default:
            return Variant(true); // the wrong tag for a double
        }
    }
    int calls = 0;
};

class Plain : public Interface {};

} // namespace

TEST_F(VariantTest, InterfaceValues) {
    Ref<Convertible> c = NewObject<Convertible>();
    const int32_t count = c->RefCount();
    {
        Variant v(InterfaceRef::Uncounted(c.Get(), InterfaceMetaClass<VariantConvertible>::Instance()));
        // The Variant adds a reference of its own, and so does the copy below; both are given back
        // at the end of the block.
        EXPECT_EQ(c->RefCount(), count + 1);
        Variant copy = v;
        EXPECT_EQ(c->RefCount(), count + 2);
        EXPECT_EQ(v.toULong(), 42u);
        EXPECT_EQ(v.toString(), String(u"forty-two"));
        EXPECT_EQ(v.toStdString(), "id42");
        // The object answers TBool, so reading the answer as a double fails with the getter's
        // code, not the conversion's.
        EXPECT_EQ(Thrown([&] { v.toDouble(); }).first, 0xf0002u); // answered with another tag
        EXPECT_EQ(v.getInterface().Get(), static_cast<Interface*>(c.Get()));
    }
    EXPECT_EQ(c->RefCount(), count);
    EXPECT_EQ(c->calls, 4);

    // Asked through the Interface part, the object answers for the convertible.
    Variant byBase(
        InterfaceRef::Uncounted(static_cast<Interface*>(c.Get()), InterfaceMetaClass<Interface>::Instance()));
    EXPECT_EQ(byBase.toULong(), 42u);

    Ref<Plain> p = NewObject<Plain>();
    // Plain is no VariantConvertible, so there is nobody to ask and the conversion itself fails.
    Variant plain(InterfaceRef::Uncounted(p.Get(), InterfaceMetaClass<Interface>::Instance()));
    auto [code, text] = Thrown([&] { plain.toULong(); });
    EXPECT_EQ(code, 0xf0001u);
    EXPECT_TRUE(Contains(text, u"TInterface"));
    EXPECT_EQ(Thrown([] { Variant(InterfaceRef()).toString(); }).first, 0xf0001u);
    // An empty Variant gives a null reference, while the TLong below throws.
    EXPECT_FALSE(Variant().getInterface());
    EXPECT_FALSE(Variant(InterfaceRef()).getInterface());
    EXPECT_EQ(Thrown([] { Variant(1).getInterface(); }).first, 0xf0002u);
}

TEST_F(VariantTest, BinaryValues) {
    Ref<BinaryData> data = NewObject<BinaryData>("Man", 3);
    Variant v(data);
    // toString encodes the bytes as Base64, toStdString hands them over unchanged, and messages
    // show a placeholder instead of the content.
    EXPECT_EQ(v.toString(), String(u"TWFu"));
    EXPECT_EQ(v.toStdString(), "Man");
    EXPECT_EQ(Thrown([&] { v.toULong(); }).first, 0xf0001u);
    String out;
    FormatMessageWithArg(out, String(u"{0}"), v);
    EXPECT_EQ(out, String(u"<binary data>"));
    auto [code, text] = Thrown([&] { v.toDouble(); });
    EXPECT_EQ(text, String(u"Failed to convert from TBinary('<binary data>') to TDouble."));
    EXPECT_EQ(v.getBinary()->Count(), 3u);
}
