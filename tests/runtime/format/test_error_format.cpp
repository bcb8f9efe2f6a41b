/*
 * Checks how errors become text: short messages and headlines, the styles of an error placeholder
 * in a message pattern, and full dumps as plain text or HTML. Errors with parameters or causes are
 * built by writing records with SerializedErrorWriter and reading the bytes back, so the order of
 * the Add calls matters: a parameter belongs to the error added last. The final test covers the
 * tables that turn enumerator values into names, and the error raised for an unknown value.
 */
#include "runtime/format/error_format.h"

#include "platform/serialized_error.h"
#include "icu_defaults.h"

#include <gtest/gtest.h>

using namespace Processor;

namespace {

class ErrorFormatTest : public EnUsTest {};

// Starts from "old" so that an empty message can be told apart from a text that was left
// untouched.
String Message(const Common::Error& e) {
    String out(u"old");
    FormatMessageWithArg(out, String(u"{0,error,message}"), Variant(e));
    return out;
}

} // namespace

TEST_F(ErrorFormatTest, MessagesAndHeadlines) {
    Common::Error fileError(1, 2, 0x40011);
    // The error carries no text, so the message is looked up by its code; a text of its own takes
    // precedence, as the next case shows.
    EXPECT_EQ(ErrorMessageText(fileError), String(u"Specified file does not exist."));
    EXPECT_EQ(ErrorHeadline(fileError), String(u"Specified file does not exist. (0x40011)"));
    Common::Error ownText(1, 2, 0x40011, u"Own text");
    EXPECT_EQ(ErrorMessageText(ownText), String(u"Own text"));
    Common::Error noText(1, 2, 0x40018);
    EXPECT_EQ(ErrorMessageText(noText), String());
    // With no text at all the headline is just the code, including the space in front of it.
    EXPECT_EQ(ErrorHeadline(noText), String(u" (0x40018)"));
    // The low half, 0x0011, is the same as in the file error, but the upper half differs: the
    // lookup must go by the whole code.
    Common::Error otherClass(1, 2, 0x50011);
    EXPECT_EQ(ErrorMessageText(otherClass), String());
    EXPECT_EQ(ErrorCodeText(otherClass), String());
    EXPECT_EQ(ErrorCodeText(Common::Error(1, 2, 0x4001a)), String(u"Failed to restore the file (folder)."));
}

TEST_F(ErrorFormatTest, ErrorFieldStyles) {
    Common::Error e(0x11223344, 0x55667788, 0x40011, "narrow text");
    Variant v(e);
    auto fmt = [&](const char16_t* pattern) {
        String out;
        FormatMessageWithArg(out, String(pattern), v);
        return out;
    };
    EXPECT_EQ(fmt(u"{0,error,message}"), String(u"narrow text"));
    EXPECT_EQ(fmt(u"{0,error,code}"), String(u"0x40011"));
    // The second id forms the upper 32 bits of the tag and the first id the lower 32.
    EXPECT_EQ(fmt(u"{0,error,tag}"), String(u"0x5566778811223344"));
    // An unknown style gives empty text, while a missing field is shown as the number zero;
    // neither one throws.
    EXPECT_EQ(fmt(u"[{0,error,unknown}]"), String(u"[]"));
    EXPECT_EQ(fmt(u"{0,error,field,missing}"), String(u"0 (0x0)"));
    EXPECT_EQ(fmt(u"{0,error,full}"), fmt(u"{0}"));
    EXPECT_THROW(
        fmt(u"{0,error,code}") +
            [] {
                String out;
                // The error style needs an error value, so the number 5 makes it throw. The other
                // operand formats a real error and does not throw, so the exception can only come
                // from here.
                FormatMessageWithArg(out, String(u"{0,error,code}"), Variant(5));
                return out;
            }(),
        Variant::Error);
}

TEST_F(ErrorFormatTest, DumpsOfAChainWithParameters) {
    // Two records: a file error with a path and a size, caused by another.
    SerializedErrorWriter w;
    // The ids are given low half first: 0xAA and 0xBB appear in the dump as the tag 0xBB000000AA.
    w.AddError(0x40011, 0xAA, 0xBB, "");
    w.AddWide("path", "C:\\a<b>.txt");
    w.AddNumber("size", 10);
    w.AddError(0x10001, 1, 2, "Inner & cause");
    w.AddNarrow("note", "");
    std::vector<uint8_t> bytes = w.Bytes();
    Common::Error e = Common::read_serialized_error(bytes.data(), bytes.size());
    ASSERT_EQ(e.GetCode(), 0x40011u);

    // Strings are quoted and numbers are shown in decimal and hex. Parameters are separated by
    // commas, with none after the last. An empty string is written without quotes, as for "note",
    // and the cause follows its wrapper at the same indent.
    EXPECT_EQ(ErrorDumpText(e), String(u"Specified file does not exist. (0x40011)"
                                       u"\n    path = \"C:\\a<b>.txt\","
                                       u"\n    size = 10 (0xA)"
                                       u"\n    Tag = 0xBB000000AA"
                                       u"\nInner & cause (0x10001)"
                                       u"\n    note = "
                                       u"\n    Tag = 0x200000001"));
    // Quotes, angle brackets and ampersands from the error become numeric references, so the only
    // tags are those added by the dump itself.
    EXPECT_EQ(
        ErrorDumpHtml(e),
        String(u"<p>Specified file does not exist. (0x40011)</p><p>"
               u"\n    path = &#34;C:\\a&#60;b&#62;.txt&#34;,"
               u"\n    size = 10 (0xA)</p><p>\n    Tag = 0xBB000000AA</p>"
               u"\n<p>Inner &#38; cause (0x10001)</p><p>\n    note = </p><p>\n    Tag = 0x200000001</p>"));
    String html;
    ErrorFormatImpl().FormatHtml(html, e);
    EXPECT_TRUE(html.startsWith(String(u"<html><body><p>")));
    EXPECT_TRUE(html.endsWith(String(u"</p></body></html>")));
    // The same parameter that the dump puts in quotes is returned bare here.
    EXPECT_EQ(ErrorParameterText(e, "path", false), String(u"C:\\a<b>.txt"));
    EXPECT_EQ(ErrorParameterText(e, "size", true), String(u"10 (0xA)"));
}

// A name holding "," is one parameter in the dump.
TEST_F(ErrorFormatTest, DumpShowsNamesWhole) {
    SerializedErrorWriter w;
    w.AddError(0x10001, 1, 2, "m");
    w.AddNumber("a,b", 7);
    w.AddNarrow("c", "v");
    std::vector<uint8_t> bytes = w.Bytes();
    EXPECT_EQ(ErrorDumpText(Common::read_serialized_error(bytes.data(), bytes.size())),
              String(u"m (0x10001)\n    a,b = 7 (0x7),\n    c = \"v\"\n    Tag = 0x200000001"));
}

TEST_F(ErrorFormatTest, NoParameterAddsMarkup) {
    SerializedErrorWriter w;
    // The bytes EF A0 80 are U+F800, a private-use character. It must come out as the reference
    // &#63488; and not as itself.
    w.AddError(0x10001, 1, 2, "<a href='verb:x'>\xEF\xA0\x80</a>");
    w.AddWide("p", "<b>\xEF\xA0\x80");
    std::vector<uint8_t> bytes = w.Bytes();
    String html = ErrorDumpHtml(Common::read_serialized_error(bytes.data(), bytes.size()));
    // The search starts behind the opening tag of three characters. The next "<" has to be the
    // closing tag, so the link in the message added no markup.
    EXPECT_EQ(html.indexOf(u'<', 3), html.indexOf(String(u"</p>")));
    EXPECT_EQ(html.indexOf(static_cast<char16_t>(0xF800)), -1);
    EXPECT_GE(html.indexOf(String(u"&#60;a href=&#39;verb:x&#39;&#62;&#63488;&#60;/a&#62;")), 0);
}

TEST_F(ErrorFormatTest, GetErrorText) {
    String message, advice(u"unchanged");
    // An error without a code is reported as 0x10000 with a general message, and the advice is
    // left alone because there is none to give.
    EXPECT_EQ(GetErrorText(Common::Error(), message, advice), 0x10000u);
    EXPECT_EQ(message, String(u"Internal error"));
    EXPECT_EQ(advice, String(u"unchanged"));

    // Class 14 and 18 show the error they wrap.
    SerializedErrorWriter w;
    // The class is the code shifted right by 16: 0xE0001 gives 14 and 0x120001 gives 18. Both
    // records are passed over, and the third supplies the code, the message and the advice.
    w.AddError(0xE0001, 1, 2, "wrapper");
    w.AddError(0x120001, 1, 2, "");
    w.AddError(0x40011, 3, 4, "");
    w.AddNarrow("advice", "Check the disk.");
    std::vector<uint8_t> bytes = w.Bytes();
    Common::Error wrapped = Common::read_serialized_error(bytes.data(), bytes.size());
    EXPECT_EQ(GetErrorText(wrapped, message, advice), 0x40011u);
    EXPECT_EQ(message, String(u"Specified file does not exist."));
    EXPECT_EQ(advice, String(u"Check the disk."));

    // No message of its own: the internal-error text with every placeholder
    // filled.
    EXPECT_EQ(GetErrorText(Common::Error(1, 2, 0x40018), message, advice), 0x40018u);
    EXPECT_EQ(message, String(u"Internal error: Operation has completed with errors. (0x40018)"));
    // The placeholder style does not fall back to the internal-error text: it gives an empty
    // string for the same error.
    EXPECT_EQ(Message(Common::Error(1, 2, 0x40018)), String());
}

TEST(EnumNames, EntriesAndLookups) {
    // The counter holds the value for the next entry without a number. "Red" takes 0, "Green=5"
    // sets its own value and moves the counter to 6, and "Blue" takes that 6.
    int32_t counter = 0;
    EXPECT_EQ(EnumEntry("Red", counter).value, 0);
    EnumEntryValue green = EnumEntry("Green=5", counter);
    EXPECT_EQ(green.name, "Green");
    EXPECT_EQ(green.value, 5);
    EXPECT_EQ(EnumEntry("Blue", counter).value, 6);
    // Blanks around the equals sign are ignored, and in the next entry a tab separates name and
    // number just as well.
    EXPECT_EQ(EnumEntry("Max = 95", counter).value, 95);
    EXPECT_EQ(EnumEntry("Tab\t7", counter).name, "Tab");

    const char* const colours[] = {"Red", "Green=5", "Blue"};
    EnumNameTable table(colours, 3, "Colour");
    EXPECT_EQ(EnumValueName(table, 6), "Blue");
    try {
        EnumValueName(table, 42);
        // Reached only if the lookup of the unknown value 42 fails to throw.
        FAIL();
    } catch (const Common::Error& e) {
        EXPECT_EQ(e.GetCode(), 0x10073u);
        EXPECT_EQ(e.GetIds(), 0xd864380ee514f17bull);
        EXPECT_STREQ(e.GetNarrowParameter("ErrorValue"), "42");
        EXPECT_STREQ(e.GetNarrowParameter("EnumTypeName"), "Colour");
        String text;
        // The text is put together from the two parameters checked above, so a renamed parameter
        // would also break the message.
        e.GetText(text);
        EXPECT_EQ(text, String(u"Failed to convert value '42' of enumerator 'Colour' to a string value."));
    }
}
