// Message, size, time-span formatting and Variant conversions, each against
// a peer measured in the same run; the ratios (ours / peer, below 1 is
// faster) are printed after the table, with the goal beside those that have
// one. The message patterns are ones that both sides read alike: before the
// runs each side's output is compared with the other's.
#include "platform/toolkit/fxwstring.h"
#include "runtime/format/message_format.h"
#include "runtime/format/number_format.h"
#include "runtime/processor/variant.h"

#include "bench/ratio_main.h"
#include <unicode/msgfmt.h>
#include <unicode/numfmt.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Processor;

namespace {

// Pattern n uses exactly the first n arguments, so n (1 to 3) serves both as index + 1 and as the
// argument count. In the third, the argument 1 selects the choice's second branch and adds "
// (done)".
const char16_t* const kPatterns[3] = {
    u"Copied {0,number} files",
    u"Copied {0,number} files to {1}",
    u"Copied {0,number} files to {1}{2,choice,0#|1# (done)}",
};

// Values and order must match IcuArgs(): if only one list is changed, SameOutput() finds a
// difference and message/ours is skipped.
std::vector<Variant> OurArgs() { return {Variant(12345), Variant(u"the backup folder"), Variant(1)}; }

std::vector<icu::Formattable> IcuArgs() {
    return {icu::Formattable(static_cast<int32_t>(12345)), icu::Formattable(u"the backup folder"),
            icu::Formattable(static_cast<int32_t>(1))};
}

// Both sides' output of pattern n, or an empty text when they differ.
std::u16string SameOutput(int n) {
    FX::FXWString pattern(kPatterns[n - 1]);
    std::vector<Variant> args = OurArgs();
    FX::FXWString ours = FormatMessageFX(pattern, args.data(), n);
    // One status serves both the constructor and format(): ICU calls do nothing once it holds a
    // failure, so the single check at the end covers both.
    UErrorCode status = U_ZERO_ERROR;
    icu::MessageFormat format{icu::UnicodeString(kPatterns[n - 1]), status};
    std::vector<icu::Formattable> icuArgs = IcuArgs();
    icu::UnicodeString out;
    icu::FieldPosition position;
    format.format(icuArgs.data(), n, out, position, status);
    // Both strings are built with an explicit length, as the buffer from getBuffer() need not end
    // in a null character.
    std::u16string a(ours.text(), size_t(ours.length()));
    std::u16string b(out.getBuffer(), size_t(out.length()));
    // The empty text can stand for failure because each pattern begins with literal text, so a
    // matching output is never empty.
    return U_SUCCESS(status) && a == b ? a : std::u16string();
}

void Ours(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    // The comparison stays ahead of the timed loop, and a mismatch ends the benchmark without a
    // figure, since a ratio between two different outputs would mean nothing.
    if (SameOutput(n).empty()) {
        state.SkipWithError("ours and ICU format the pattern differently");
        return;
    }
    FX::FXWString pattern(kPatterns[n - 1]);
    std::vector<Variant> args = OurArgs();
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatMessageFX(pattern, args.data(), n));
}

// ICU's one-call form parses the pattern on every call, where ours keeps its
// compiled patterns: shown for reference, not a like-for-like peer.
void IcuStatic(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    icu::UnicodeString pattern(kPatterns[n - 1]);
    std::vector<icu::Formattable> args = IcuArgs();
    for (auto _ : state) {
        icu::UnicodeString out;
        UErrorCode status = U_ZERO_ERROR;
        icu::MessageFormat::format(pattern, args.data(), n, out, status);
        // Converting to FXWString is timed on purpose here and in IcuPrepared: FormatMessageFX
        // already delivers that type.
        benchmark::DoNotOptimize(FX::FXWString(out));
    }
}

// ICU with the pattern parsed once beforehand.
void IcuPrepared(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    UErrorCode status = U_ZERO_ERROR;
    icu::MessageFormat format{icu::UnicodeString(kPatterns[n - 1]), status};
    std::vector<icu::Formattable> args = IcuArgs();
    for (auto _ : state) {
        icu::UnicodeString out;
        icu::FieldPosition position;
        // Reset on each pass, because a failure left in status would turn every later format()
        // into a no-op and make the peer look fast.
        status = U_ZERO_ERROR;
        format.format(args.data(), n, out, position, status);
        benchmark::DoNotOptimize(FX::FXWString(out));
    }
}

BENCHMARK(Ours)->Name("message/ours")->DenseRange(1, 3);
BENCHMARK(IcuStatic)->Name("message_icu_one_call/reparsing")->DenseRange(1, 3);
BENCHMARK(IcuPrepared)->Name("message/icu_prepared")->DenseRange(1, 3);

// The loops pick an entry with i++ & 3, so the number of entries must stay four, or the mask must
// change with it.
const double kSizes[] = {512, 1536, 5.5 * 1048576, 3.25e12};

void SizeOurs(benchmark::State& state) {
    std::unique_ptr<SizeFormat> f(CreateSizeFormat());
    String out;
    size_t i = 0;
    for (auto _ : state) {
        f->Format(out, kSizes[i++ & 3], SizeFormat::AutoUnit, SizeFormat::AutoDecimals);
        benchmark::DoNotOptimize(out);
    }
}

// The peer: ICU's number formatting of the scaled value and the unit name.
void SizePeer(benchmark::State& state) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> f(icu::NumberFormat::createInstance(status));
    // Rounds the scaled value to at most two decimals, so 3.25e12, scaled to about 2.956, is
    // written as 2.96.
    f->setMaximumFractionDigits(2);
    icu::UnicodeString out;
    size_t i = 0;
    for (auto _ : state) {
        // format() and append() both add to the end of out, so without this the text would grow
        // with every pass.
        out.remove();
        double v = kSizes[i++ & 3];
        int unit = 0;
        // Divides until the value is below 999 or the last unit is reached: 1536 becomes 1.5 with
        // unit 1, and 3.25e12 takes four steps to about 2.96 with unit 4. Comparing with 999
        // rather than 1024 moves 999 to 1023 up a unit as well, so 1000 shows as 0.98 and not as
        // four digits.
        while (v >= 999 && unit < 4)
            v /= 1024, ++unit;
        f->format(v, out);
        out.append(SizeUnitName(unit));
        benchmark::DoNotOptimize(out);
    }
}

BENCHMARK(SizeOurs)->Name("size/ours");
BENCHMARK(SizePeer)->Name("size/icu_number");

void TimeSpanOurs(benchmark::State& state) {
    std::unique_ptr<TimeSpanFormat> f(CreateTimeSpanFormat());
    String out;
    // 3723004 ms is 1 h 2 min 3 s 4 ms, so every field is non-zero. Both sides start here and add
    // 1 ms per pass, so they format the same series of values.
    uint32_t ms = 3723004;
    for (auto _ : state) {
        f->Format(out, ms++, true);
        benchmark::DoNotOptimize(out);
    }
}

void TimeSpanPeer(benchmark::State& state) {
    uint32_t ms = 3723004;
    for (auto _ : state) {
        // 32 bytes are ample: the largest uint32_t, 4294967295 ms, gives "1193:02:47.295", which
        // is 14 characters.
        char buffer[32];
        uint32_t v = ms++;
        int n = std::snprintf(buffer, sizeof buffer, "%02u:%02u:%02u.%03u", v / 3600000, v / 60000 % 60,
                              v / 1000 % 60, v % 1000);
        // US_INV skips the character-set converter. It is only valid for ICU's invariant
        // characters, which the digits, colons and point all are.
        icu::UnicodeString out(buffer, n, US_INV);
        benchmark::DoNotOptimize(out);
    }
}

BENCHMARK(TimeSpanOurs)->Name("time_span/ours");
BENCHMARK(TimeSpanPeer)->Name("time_span/snprintf");

void LongToStringOurs(benchmark::State& state) {
    Variant v(1234567);
    for (auto _ : state)
        benchmark::DoNotOptimize(v.toString());
}

void LongToStringPeer(benchmark::State& state) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> f(icu::NumberFormat::createInstance(status));
    for (auto _ : state) {
        icu::UnicodeString out;
        f->format(static_cast<int32_t>(1234567), out);
        benchmark::DoNotOptimize(out);
    }
}

void TextToULongOurs(benchmark::State& state) {
    // The blanks and the 0x prefix make the conversion deal with more than plain digits; the peer
    // gets the same text.
    Variant v(u"  0x1F  ");
    for (auto _ : state)
        benchmark::DoNotOptimize(v.toULong());
}

void TextToULongPeer(benchmark::State& state) {
    icu::UnicodeString text(u"  0x1F  ");
    for (auto _ : state) {
        // Made anew in each pass because toUTF8String() appends. The narrowing counts as part of
        // the peer's work, as strtoul cannot read UTF-16.
        std::string narrow;
        text.toUTF8String(narrow);
        // Base 0 lets strtoul recognise the 0x prefix; it skips the leading blanks, stops at the
        // trailing ones and returns 31.
        benchmark::DoNotOptimize(std::strtoul(narrow.c_str(), nullptr, 0));
    }
}

void TextToDoubleOurs(benchmark::State& state) {
    Variant v(u"1.5");
    for (auto _ : state)
        benchmark::DoNotOptimize(v.toDouble());
}

void TextToDoublePeer(benchmark::State& state) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> f(icu::NumberFormat::createInstance(status));
    icu::UnicodeString text(u"1.5");
    for (auto _ : state) {
        icu::Formattable result;
        // Needs to be fresh each time: parse() starts at this index and moves it past the number,
        // here from 0 to 3.
        icu::ParsePosition position(0);
        f->parse(text, result, position);
        benchmark::DoNotOptimize(result.getDouble());
    }
}

void CopyStringVariantOurs(benchmark::State& state) {
    Variant v(u"a short argument text");
    for (auto _ : state) {
        // The copy is destroyed at the end of each pass, so the time covers copying and release
        // together.
        Variant copy(v);
        benchmark::DoNotOptimize(copy);
    }
}

void CopyStringVariantPeer(benchmark::State& state) {
    icu::UnicodeString v(u"a short argument text");
    for (auto _ : state) {
        // Allocates the string object on the heap and frees it within the pass, to match the copy
        // and release timed on our side.
        auto copy = std::make_unique<icu::UnicodeString>(v);
        benchmark::DoNotOptimize(copy);
    }
}

BENCHMARK(LongToStringOurs)->Name("variant_long_to_string/ours");
BENCHMARK(LongToStringPeer)->Name("variant_long_to_string/icu_number");
BENCHMARK(TextToULongOurs)->Name("variant_text_to_ulong/ours");
BENCHMARK(TextToULongPeer)->Name("variant_text_to_ulong/strtoul");
BENCHMARK(TextToDoubleOurs)->Name("variant_text_to_double/ours");
BENCHMARK(TextToDoublePeer)->Name("variant_text_to_double/icu_parse");
BENCHMARK(CopyStringVariantOurs)->Name("variant_copy_string/ours");
BENCHMARK(CopyStringVariantPeer)->Name("variant_copy_string/new_unicode_string");

} // namespace

int main(int argc, char** argv) {
    UErrorCode status = U_ZERO_ERROR;
    // Has to come before any formatter is made: those created here without a locale take the
    // default one, and the grouping in "12,345" would otherwise depend on the machine's settings.
    icu::Locale::setDefault(icu::Locale("en_US"), status);
    // The names must equal the registered ones. DenseRange appends its argument, so message/ours/2
    // is Ours with n = 2. A third value is the goal; the one-call ICU form is in no pair and so
    // gets no ratio.
    return kvbench::RunWithRatios(
        argc, argv,
        {{"message/ours/1", "message/icu_prepared/1", 0.8, "message, pattern 1: ours / ICU prepared"},
         {"message/ours/2", "message/icu_prepared/2", 0.8, "message, pattern 2: ours / ICU prepared"},
         {"message/ours/3", "message/icu_prepared/3", 0.8, "message, pattern 3: ours / ICU prepared"},
         {"size/ours", "size/icu_number"},
         {"time_span/ours", "time_span/snprintf"},
         {"variant_long_to_string/ours", "variant_long_to_string/icu_number"},
         {"variant_text_to_ulong/ours", "variant_text_to_ulong/strtoul"},
         {"variant_text_to_double/ours", "variant_text_to_double/icu_parse"},
         {"variant_copy_string/ours", "variant_copy_string/new_unicode_string"}});
}
