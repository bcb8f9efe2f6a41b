// ICU's default locale, default converter name and default time zone are
// process-wide: a test that changes them restores them when it ends.
#pragma once

#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/ucnv.h>

#include <memory>
#include <ostream>
#include <string>

#include "runtime/processor/string.h"

// Failures show runtime strings as text.
namespace Processor {
inline void PrintTo(const String& text, std::ostream* os) {
    std::string utf8;
    text.toUTF8String(utf8);
    *os << '"' << utf8 << '"';
}
} // namespace Processor

class IcuDefaults {
public:
    IcuDefaults()
        : locale_(icu::Locale::getDefault()),
          converter_(ucnv_getDefaultName()),
          zone_(icu::TimeZone::createDefault()) {}
    ~IcuDefaults() {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(locale_, status);
        ucnv_setDefaultName(converter_.c_str());
        icu::TimeZone::setDefault(*zone_);
    }
    static void SetLocale(const char* name) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(name), status);
    }
    static void SetZone(const char16_t* id) {
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(id));
    }

private:
    icu::Locale locale_;
    std::string converter_;
    std::unique_ptr<icu::TimeZone> zone_;
};

// A fixture that runs each test in the en_US locale and the UTC zone.
class EnUsTest : public ::testing::Test {
protected:
    EnUsTest() {
        IcuDefaults::SetLocale("en_US");
        IcuDefaults::SetZone(u"UTC");
    }
    IcuDefaults defaults_;
};
