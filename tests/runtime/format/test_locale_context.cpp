/*
 * Sets, reads and drops the format context these calls share, and checks the locale, converters
 * and code page name that result. The toolkit's eight-bit conversions run once with a context set
 * and again after a reset, because their bytes depend on it. A setting would otherwise reach the
 * next test, so the fixture resets the context at the end.
 */
#include "runtime/format/locale_context.h"

#include "platform/toolkit/fxwstring.h"
#include "runtime/format/message_text.h"
#include "icu_defaults.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <cstring>

using namespace Processor;

namespace {

std::string ConverterName(UConverter* c) {
    UErrorCode status = U_ZERO_ERROR;
    return c ? ucnv_getName(c, &status) : "";
}

class LocaleContextTest : public ::testing::Test {
protected:
    // This body runs before defaults_ is destroyed, so the context goes first and the ICU defaults
    // member last.
    ~LocaleContextTest() override { ResetFormatContext(); }
    IcuDefaults defaults_;
};

} // namespace

TEST_F(LocaleContextTest, SetsTheDefaultLocaleAndCodePage) {
    SetFormatContext("de_DE", "iso-8859-1");
    EXPECT_STREQ(icu::Locale::getDefault().getName(), "de_DE");
    EXPECT_EQ(ConverterName(GetCodePageConverter()), "ISO-8859-1");
    EXPECT_EQ(GetCodePageConverter(), GetCodePageConverter()); // opened once
    EXPECT_EQ(ConverterName(GetUtf8Converter()), "UTF-8");
    // A null locale keeps ICU's default; a null code page takes message 567.
    SetFormatContext(nullptr, nullptr);
    EXPECT_STREQ(icu::Locale::getDefault().getName(), "de_DE");
    EXPECT_STREQ(GetFormatContext().CodePageName(), FormatMessages::Narrow(FormatMessages::CodePage));
    EXPECT_EQ(ConverterName(GetCodePageConverter()), "ibm-850_P100-1995");
}

TEST_F(LocaleContextTest, UnknownCodePageFallsBackToTheTables) {
    SetFormatContext("en_US", "no-such-code-page");
    EXPECT_EQ(ConverterName(GetCodePageConverter()), "ibm-850_P100-1995");
    EXPECT_STREQ(GetFormatContext().CodePageName(), "windows-850");
}

TEST_F(LocaleContextTest, MadeOnFirstRequestAndResetTwice) {
    ResetFormatContext();
    ResetFormatContext();
    EXPECT_EQ(ConverterName(GetCodePageConverter()), "ibm-850_P100-1995");
    EXPECT_STREQ(GetFormatContext().CodePageName(), "windows-850");
}

TEST_F(LocaleContextTest, ToolkitEightBitTextGoesThroughTheCodePage) {
    using FX::FXWString;
    SetFormatContext("en_US", "windows-1252");
    EXPECT_EQ(FXWString(u"\u20AC\u00E9").getANSI(), "\x80\xE9");
    FXWString w;
    w.fromANSI("\x80\xE9");
    EXPECT_EQ(w, FXWString(u"\u20AC\u00E9"));
    // Room for two bytes and the terminator: b is dropped and the count is 2.
    char buffer[3];
    EXPECT_EQ(FXWString(u"a\u20ACb").getANSI(buffer, 3), 2);
    EXPECT_STREQ(buffer, "a\x80");
    // The euro sign is byte 80 in windows-1252 but has no Latin-1 byte, hence the question mark;
    // E9 is the same letter in both.
    ResetFormatContext();
    EXPECT_EQ(FXWString(u"\u20AC\u00E9").getANSI(), "?\xE9"); // the Latin-1 fallback again
}
