// The subformats of message fields, one per keyword, and the default
// rendering of a field without a keyword; the plural rules.
#include "runtime/format/message_subformats.h"

#include "platform/toolkit/cnumbers.h"
#include "platform/toolkit/fxwstring.h"
#include "runtime/format/converter.h"
#include "runtime/format/date_format.h"
#include "runtime/format/error_format.h"
#include "runtime/format/locale_context.h"
#include "runtime/format/message_text.h"
#include "runtime/format/number_format.h"
#include "runtime/processor/reflection.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace Processor {

// atoi of the 32-bit C library over the 8-bit copy of a part.
int32_t PartNumber(const String& part) {
    // Plain digits, the common case, are read directly.
    const int32_t n = part.length();
    // Nine digits at most, since 999999999 still fits int32_t while ten digits could overflow the
    // running value.
    if (n > 0 && n <= 9) {
        int32_t value = 0, i = 0;
        for (; i < n; ++i) {
            char16_t d = part.charAt(i);
            if (d < u'0' || d > u'9')
                break;
            value = value * 10 + (d - u'0');
        }
        // The loop stops early at the first unit that is not a digit, so a part such as "-5" or
        // "12px" goes on to the slow path instead of giving a partial value here.
        if (i == n)
            return value;
    }
    // Anything else is read whole, as atoi does (saturating): a long run of
    // leading zeros must not be cut to a different number.
    std::u16string whole(part.getBuffer(), static_cast<std::size_t>(n));
    return FX::atoi32(whole.c_str());
}

namespace {

bool StyleIs(const icu::UnicodeString& style, const char16_t* name) {
    return style == icu::UnicodeString(true, name, -1); // a read-only alias: no copy
}

// Cut toward zero to 32 bits, saturating; NaN gives 0.
int32_t SaturateToLong(double value) {
    // NaN is the one value unequal to itself. NaN and out-of-range values must be caught before
    // the cast below, because converting them to int32_t is undefined behaviour.
    if (!(value == value))
        return 0;
    double t = std::trunc(value);
    if (t >= 2147483647.0)
        return INT32_MAX;
    if (t <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(t);
}

// A TLong or TULong value.
int64_t WholeValue(const Variant& v) {
    // Widening to 64 bits keeps a TULong above INT32_MAX positive. FormatWhole then refuses it
    // with -1 rather than writing it as a negative number.
    return v.getType() == Variant::TLong ? int64_t{v.getLong()} : int64_t{v.getULong()};
}

// The number a choice or a plural is made on.
double ChoiceValue(const Variant& v) {
    // Types without a case count as 0, so a choice on them behaves as it does for the number zero.
    switch (v.getType()) {
    case Variant::TDate:
        return v.getDate().Milliseconds();
    case Variant::TDouble:
        return v.getDouble();
    case Variant::TLong:
        return v.getLong();
    case Variant::TULong:
        return v.getULong();
    case Variant::TLong64:
        return static_cast<double>(v.getLong64());
    case Variant::TULong64:
        return static_cast<double>(v.getULong64());
    case Variant::TString:
        // A text counts by its length in UTF-16 units, so a style like "0#|0<..." can tell an
        // empty text (0) from a filled one.
        return v.getString().length();
    case Variant::TBool:
        return v.getBool() ? 1 : 0;
    default:
        return 0;
    }
}

// ---- Default rendering -------------------------------------------------

class SubformatSimple : public DirectSubformat {
public:
    bool Append(const Variant& value, const MessageField&, MessageBuffer& out) override {
        switch (value.getType()) {
        case Variant::TString:
            out.Append(value.getString());
            return true;
        case Variant::TLong:
        case Variant::TULong: {
            // Built at the first number and then kept. Append and Format share the same formatter,
            // so both write a number by the same locale rules.
            if (!number_)
                number_ = CreateLocaleNumberFormat();
            char16_t digits[NumberFormatICU::kWholeRoom];
            const int32_t count = number_->FormatWhole(WholeValue(value), digits);
            // Nothing has reached out yet, so answering false keeps the promise of DirectSubformat
            // and the value can still be rendered by Format.
            if (count < 0)
                return false;
            out.Append(digits, count);
            return true;
        }
        default:
            return false;
        }
    }

    // Handles every type, including those that Append refuses. The returned length is that of the
    // whole result, with whatever it held before this call.
    int32_t Format(const Variant& value, String& result, const MessageField&) override {
        switch (value.getType()) {
        case Variant::TDate: {
            if (!date_)
                date_ = CreateDateTimeFormat(kDateShort);
            String text;
            // A length of 0 means that the formatter produced nothing; a visible placeholder is
            // shown instead of a gap in the message.
            if (date_->format(text, value.getDate()) == 0)
                text = String(u"<unknown>");
            result.append(text);
            break;
        }
        case Variant::TDouble:
        case Variant::TLong:
        case Variant::TULong:
        case Variant::TLong64:
        case Variant::TULong64: {
            if (!number_)
                number_ = CreateLocaleNumberFormat();
            String text;
            if (number_->Format(text, value, 0) == 0)
                text = String(u"<unknown>");
            result.append(text);
            break;
        }
        case Variant::TString:
            result.append(value.getString());
            break;
        case Variant::TInterface:
            RenderInterface(value, result);
            break;
        case Variant::TBinary:
            result.append(u"<binary data>");
            break;
        case Variant::TIdentifier: {
            const std::string& id = value.getIdentifier();
            // The identifier is stored as 8-bit text and is decoded here with the code page of the
            // default converter.
            result.append(
                icu::UnicodeString(id.data(), static_cast<int32_t>(id.size()), DefaultConverterName()));
            break;
        }
        case Variant::TBool:
            result.append(value.getBool() ? u"true" : u"false");
            break;
        case Variant::TError: {
            String text;
            ErrorFormatImpl().FormatText(text, value.getError());
            result.append(text);
            break;
        }
        case Variant::TEmpty:
            result.append(u"<void>");
            break;
        default:
            result.append(u"<unknown>");
            break;
        }
        return result.length();
    }

private:
    // A member list shows the value of its member "Name".
    static void RenderInterface(const Variant& value, String& result) {
        Ref<MemberList> list = QueryAs<MemberList>(value.getInterface().Get());
        if (!list) {
            result.append(u"<unknown interface>");
            return;
        }
        Ref<Member> name = list->GetMemberByName("Name", 0);
        Ref<ValueMember> member = QueryAs<ValueMember>(name.Get());
        // Without a value member called "Name" the field is left empty, unlike an object that is
        // no member list at all, which shows a placeholder.
        if (!member)
            return;
        Variant v = member->GetValue();
        if (v.getType() == Variant::TString) {
            result.append(v.getString());
        } else {
            // The member exists but holds no string, so the list's own name stands in for it, in
            // angle brackets.
            result.append(u'<').append(String(list->GetName().c_str())).append(u'>');
        }
    }

    std::unique_ptr<NumberFormatICU> number_;
    std::unique_ptr<DateFormatICU> date_;
};

// ---- number ------------------------------------------------------------

class SubformatNumber : public DirectSubformat {
public:
    bool Append(const Variant& value, const MessageField& field, MessageBuffer& out) override {
        const Style style = StyleOf(field);
        // This style needs a formatter built from the field's own pattern, which Format does.
        if (style == Style::Integer)
            return false;
        char16_t digits[33]; // the room that NumberFormatHEX::Format gives without minimum digits
        int32_t count;
        if (style == Style::Locale) {
            const Variant::Type type = value.getType();
            if (type != Variant::TLong && type != Variant::TULong)
                return false;
            // Refused for a value above INT32_MAX and for a locale whose digits cannot be written
            // directly; Format then asks ICU.
            count = Locale().FormatWhole(WholeValue(value), digits);
            if (count < 0)
                return false;
        } else {
            // The count is 0 for types without radix digits, such as doubles and strings. Format
            // appends nothing for them either, so the two ways agree.
            count =
                (style == Style::Hex ? hex_ : decimal_).FormatToBuffer(digits, std::size(digits), value, 0);
        }
        out.Append(digits, count); // an empty text appends nothing
        return true;
    }

    int32_t Format(const Variant& value, String& result, const MessageField& field) override {
        // Owns the formatter of the integer style for this call only, since its pattern belongs to
        // the field; the other styles point at members that live as long as the subformat.
        std::unique_ptr<NumberFormat> own;
        NumberFormat* format;
        switch (StyleOf(field)) {
        case Style::Integer:
            own.reset(new NumberFormatICU(field.Part(4)));
            format = own.get();
            break;
        case Style::Hex:
            format = &hex_;
            break;
        case Style::Simple:
            format = &decimal_;
            break;
        default:
            format = &Locale();
            break;
        }
        String text;
        // The text is built apart from result, so a value that the formatter cannot write leaves
        // result as it was.
        if (format->Format(text, value, 0) == 0)
            return 0;
        result.append(text);
        return result.length();
    }

private:
    enum class Style {
        Locale,
        Integer,
        Hex,
        Simple
    };
    static Style StyleOf(const MessageField& field) {
        // The style is the third part. Without it, or with a word not listed below, the locale's
        // own number format is used.
        if (field.count < 3)
            return Style::Locale;
        const String& style = field.Part(3);
        return StyleIs(style, u"integer")  ? Style::Integer
               : StyleIs(style, u"hex")    ? Style::Hex
               : StyleIs(style, u"simple") ? Style::Simple
                                           : Style::Locale;
    }
    NumberFormatICU& Locale() {
        // Created at first use, so fields that only use hex or simple never build an ICU
        // formatter.
        if (!locale_)
            locale_ = CreateLocaleNumberFormat();
        return *locale_;
    }

    NumberFormatHEX hex_{16};
    NumberFormatHEX decimal_{10};
    std::unique_ptr<NumberFormatICU> locale_;
};

// ---- date, time, date_time ---------------------------------------------

class SubformatDate : public SubformatBase {
public:
    // kind: DateFormatICU::KindDate, KindTime or KindDateTime.
    explicit SubformatDate(int kind) : kind_(kind) {}
    int32_t Format(const Variant& value, String& result, const MessageField& field) override {
        // An absent or unknown style word means the short form.
        int style = kDateShort;
        if (field.count >= 3) {
            const String& s = field.Part(3);
            style = StyleIs(s, u"full")     ? kDateFull
                    : StyleIs(s, u"medium") ? kDateMedium
                    : StyleIs(s, u"long")   ? kDateLong
                                            : kDateShort;
        }
        // One formatter is cached, for the last style used. Repeated formatting in one style
        // reuses it; fields that alternate between styles rebuild it at each change.
        if (format_ && style != style_)
            format_.reset();
        if (!format_) {
            format_ = kind_ == DateFormatICU::KindDate   ? CreateDateFormat(style)
                      : kind_ == DateFormatICU::KindTime ? CreateTimeFormat(style)
                                                         : CreateDateTimeFormat(style);
            style_ = style;
        }
        Date date;
        // The type decides the unit: 32-bit values are counted in seconds, while doubles and
        // 64-bit values go to the Date constructor as they are. The same number can therefore mean
        // different moments in different types.
        switch (value.getType()) {
        case Variant::TDate:
            date = value.getDate();
            break;
        case Variant::TDouble:
            date = Date(value.getDouble());
            break;
        case Variant::TLong:
        case Variant::TULong:
            date = Date::FromSeconds(static_cast<uint32_t>(value.toULong()));
            break;
        case Variant::TLong64:
            date = Date(static_cast<double>(value.getLong64()));
            break;
        case Variant::TULong64:
            date = Date(static_cast<double>(value.getULong64()));
            break;
        case Variant::TString:
            // A string is taken as text that is already finished and is copied through without
            // being parsed as a date.
            result.append(value.getString());
            return result.length();
        default:
            result.append(u"<invalid date>");
            return result.length();
        }
        String text;
        if (format_->format(text, date) == 0)
            return 0;
        result.append(text);
        return result.length();
    }

private:
    int kind_;
    std::unique_ptr<DateFormatICU> format_;
    // The style that format_ was built for; it must be set together with format_, or a stale
    // formatter would be reused.
    int style_ = -1;
};

// ---- choice and concord ------------------------------------------------

class SubformatChoice : public DirectSubformat {
public:
    bool Append(const Variant& value, const MessageField& field, MessageBuffer& out) override {
        // When nothing is chosen, nothing is written and the answer is still true, because Format
        // would append nothing either.
        if (const String* text = Choose(value, field))
            out.Append(*text);
        return true;
    }

    int32_t Format(const Variant& value, String& result, const MessageField& field) override {
        const String* text = Choose(value, field);
        if (text == nullptr)
            return 0;
        result.append(*text);
        return result.length();
    }

protected:
    // One branch of a style. "0#none|1<many" gives {0, "#", "none"} and {1, "<", "many"}.
    struct Alternative {
        int32_t limit;
        String relation;
        String text;
    };

    // Cuts the style into limit, relation and text of each alternative.
    void Split(const String& style) {
        // Reads the style in one pass, with s as the part being filled: 0 the limit, 1 the
        // relation, 2 the text. In "0#none|1<many" the '0' goes to the limit, '#' moves s to 1,
        // 'n' moves it to 2, and '|' stores the alternative and starts again at 0.
        alternatives_.clear();
        String parts[3];
        int s = 0;
        bool literal = false;
        // Stores the collected parts and empties them, so that nothing of one alternative leaks
        // into the next.
        auto finish = [&] {
            alternatives_.push_back(Alternative{ReadLimit(parts[0]), parts[1], parts[2]});
            for (String& part : parts)
                part.remove();
            s = 0;
        };
        for (int32_t i = 0; i < style.length(); ++i) {
            char16_t c = style.charAt(i);
            // The mark itself is never copied. After a relation it also opens the text, so the
            // quoted units land there and not in the relation.
            if (c == kLiteralMark) {
                if (s == 1)
                    s = 2;
                literal = !literal;
            } else if (literal) {
                // Inside literal mode even '|', '#' and '<' are plain units of the current part.
                parts[s].append(c);
            } else if (c == u' ' || c == u'\t') {
                // A blank before the relation is dropped, one after it already belongs to the
                // text: " 0# none" has the limit "0" and the text " none".
                if (s == 1)
                    s = 2;
                if (s == 2)
                    parts[2].append(c);
            } else if (c == u'#' || c == u'>' || c == 0x2264) {
                // Only before the text do these units form the relation, where several may stand
                // in a row; inside the text they are ordinary characters.
                if (s != 2)
                    s = 1;
                parts[s].append(c);
            } else if (c == u'<') {
                // Only a '<' that comes first is a relation. After another relation unit it starts
                // the text, so "0#<b>" has the relation "#" and the text "<b>".
                if (s == 1)
                    s = 2;
                else if (s == 0)
                    s = 1;
                parts[s].append(c);
            } else if (c == u'|') {
                // A bar separates alternatives only once a relation has been seen; before that it
                // is kept as part of the limit.
                if (s == 0)
                    parts[0].append(c);
                else
                    finish();
            } else {
                if (s == 1)
                    s = 2;
                parts[s].append(c);
            }
        }
        // No bar follows the last alternative, so it is stored here. Even an empty style therefore
        // leaves one entry, with limit 0 and no relation, which the base Test never chooses.
        finish(); // the last alternative, whatever state it reached
    }

    virtual void Begin(const Variant& value) { value_ = ChoiceValue(value); }
    // Whether the alternative is chosen.
    virtual bool Test(const Alternative& alternative) {
        // The relation is read with the limit on its left: "1<many" means 1 < value, so 5 is above
        // the limit and chooses it.
        bool above = value_ > alternative.limit, below = value_ < alternative.limit;
        bool equal = !above && !below;
        const String& relation = alternative.relation;
        // The units of a relation are joined by "or": ">#" accepts a value below the limit as well
        // as one equal to it.
        for (int32_t i = 0; i < relation.length(); ++i) {
            char16_t r = relation.charAt(i);
            if ((r == u'#' || r == 0x2264) && equal)
                return true;
            if (r == u'<' && above)
                return true;
            if (r == u'>' && below)
                return true;
        }
        return false;
    }
    // The text appended when no alternative is chosen, or null for none.
    virtual const String* Finish() { return nullptr; }

    // The text of the chosen alternative, or what Finish gives.
    const String* Choose(const Variant& value, const MessageField& field) {
        // The returned pointer refers to a member of this object and holds only until the next
        // call, so both callers copy the text at once.
        if (field.count < 3)
            return nullptr;
        // Runs for each value, even when the split style is reused, because Test depends on the
        // state that it sets.
        Begin(value);
        const String& style = field.Part(3);
        // The alternatives of the last style are kept (the same field is
        // usually formatted again and again).
        if (!(style == style_)) {
            style_ = style;
            Split(style);
        }
        // The first alternative that passes wins, so order matters: for 7, "0<few|5<many" gives
        // "few" and "many" is never reached.
        for (const Alternative& alternative : alternatives_)
            if (Test(alternative))
                return &alternative.text;
        return Finish();
    }

    int32_t ReadLimit(const String& limit) {
        if (limit.isEmpty())
            return 0;
        // Plain decimal digits (with a minus sign) read the same in every
        // locale's parser: read them without ICU.
        int32_t i = limit.charAt(0) == u'-' ? 1 : 0;
        // A lone "-" has no digits and falls through to the parser below.
        if (i < limit.length()) {
            // Summed as a double so that a long run of digits cannot overflow: "3000000000" ends
            // as 2147483647 by way of SaturateToLong.
            double v = 0;
            for (; i < limit.length(); ++i) {
                char16_t d = limit.charAt(i);
                if (d < u'0' || d > u'9')
                    break;
                v = v * 10 + (d - u'0');
            }
            if (i == limit.length())
                return SaturateToLong(limit.charAt(0) == u'-' ? -v : v);
        }
        // Reached for limits with signs, separators or fractions that the loop above does not
        // take. The locale decides how they read, and a fraction is cut: 1.5 becomes 1.
        if (!parser_)
            parser_ = CreateNumberFormat(0);
        return SaturateToLong(parser_->Parse(limit, nullptr));
    }

    double value_ = 0;
    std::unique_ptr<NumberFormat> parser_;
    // The style that alternatives_ was cut from; the two must change together, since Choose skips
    // the split when the style is equal.
    String style_;
    std::vector<Alternative> alternatives_;
};

// Chooses by plural form: each limit is a category number from PluralCategory, and the relation is
// not looked at. It still has to be written, because Split needs it to find the end of the limit.
// Under the two-form rule, "0#file|1#files" gives "file" for 1 and "files" for 5.
class SubformatConcord : public SubformatChoice {
protected:
    void Begin(const Variant& value) override {
        category_ = PluralCategory(ChoiceValue(value));
        // The object is reused between values, so the fallback of the previous one must not
        // survive.
        fallback_.remove();
    }
    bool Test(const Alternative& alternative) override {
        if (alternative.limit == category_)
            return true;
        // Each miss overwrites the last, so after a full round of misses the text of the final
        // alternative remains. With "0#file|1#files", category 2 gives "files".
        fallback_ = alternative.text;
        return false;
    }
    // Never null, so a field that has a style gets a text even when no category matches.
    const String* Finish() override { return &fallback_; }

private:
    int32_t category_ = 0;
    String fallback_;
};

// ---- size, ellipsis, path_ellipsis, time_span ---------------------------

class SubformatSize : public SubformatBase {
public:
    int32_t Format(const Variant& value, String& result, const MessageField& field) override {
        double bytes = value.toDouble();
        int32_t unit = SizeFormat::AutoUnit;
        if (field.count >= 3) {
            const String& s = field.Part(3);
            // These numbers are the unit indexes of SizeFormatImpl, from 0 for bytes to 4 for TB;
            // any other word leaves the choice of unit to the size of the value.
            unit = StyleIs(s, u"bytes") ? 0
                   : StyleIs(s, u"KB")  ? 1
                   : StyleIs(s, u"MB")  ? 2
                   : StyleIs(s, u"GB")  ? 3
                   : StyleIs(s, u"TB")  ? 4
                                        : SizeFormat::AutoUnit;
        }
        String text;
        size_.Format(text, bytes, unit, SizeFormat::AutoDecimals);
        result.append(text);
        return result.length();
    }

private:
    SizeFormatImpl size_;
};

class SubformatEllipsis : public SubformatBase {
public:
    int32_t Format(const Variant& value, String& result, const MessageField& field) override {
        String text = value.toString();
        int32_t m = field.count >= 3 ? PartNumber(field.Part(3)) : 0;
        // The maximum includes the three dots, so 3 or less leaves no room for text. Such a
        // maximum, or a missing one (0), turns the cutting off.
        if (m <= 3 || text.length() <= m) {
            result.append(text);
            return result.length();
        }
        const int32_t limit = m - 3;
        String piece;
        std::unique_ptr<BreakIterator> words(CreateBreakIterator(kBreakWords));
        if (words) {
            words->SetText(text);
            // Keeps the longest piece that ends at a word boundary within the limit. With
            // boundaries at 5, 6 and 11 and a limit of 9, the piece is the first 6 units.
            while (words->IsValid() && words->Current() <= static_cast<uint32_t>(limit)) {
                piece = String(text.tempSubString(0, static_cast<int32_t>(words->Current())));
                words->Next();
            }
        }
        // Without a word iterator, or when the first word alone is longer than the limit, the text
        // is cut in mid-word.
        if (piece.isEmpty())
            piece = String(text.tempSubString(0, limit));
        result.append(piece);
        result.append(u"...");
        return result.length();
    }
};

class SubformatPathEllipsis : public SubformatBase {
public:
    int32_t Format(const Variant& value, String& result, const MessageField& field) override {
        String text = value.toString();
        int32_t m = field.count >= 3 ? PartNumber(field.Part(3)) : 0;
        // Only the first ten separators are noted; what follows them stays in the tail.
        int32_t separators[10];
        int c = 0;
        for (int32_t i = 0; i < text.length() && c < 10; ++i) {
            char16_t u = text.charAt(i);
            if (u == u'\\' || u == u'/')
                separators[c++] = i;
        }
        // With two separators or fewer there is no middle to leave out, so the path is kept whole
        // whatever the maximum.
        if (c <= 2) {
            result.append(text);
            return result.length();
        }
        // The tail starts at the last separator when there are three, otherwise at the last but
        // one of those noted. In "C:\one\two\three\file.txt" the separators are at 2, 6, 10 and
        // 16, so k is 2 and the tail is "\three\file.txt".
        int k = c == 3 ? c - 1 : c - 2;
        icu::UnicodeString tail = text.tempSubString(separators[k]);
        icu::UnicodeString candidate;
        // Shortens the head by one folder at a time until the result fits. For the path above and
        // a maximum of 22, "C:\one\...\three\file.txt" has 25 units and is rejected, and
        // "C:\...\three\file.txt" has 21 and is taken.
        for (int j = k - 1; j >= 0; --j) {
            candidate = text.tempSubString(0, separators[j] + 1);
            candidate.append(u"...").append(tail);
            // If no candidate fits, the loop ends with the shortest one, which is used although it
            // exceeds the maximum.
            if (candidate.length() <= m)
                break;
        }
        result.append(candidate);
        return result.length();
    }
};

class SubformatTimeSpan : public SubformatBase {
public:
    SubformatTimeSpan() : format_(CreateTimeSpanFormat()) {}
    int32_t Format(const Variant& value, String& result, const MessageField&) override {
        uint32_t ms;
        switch (value.getType()) {
        case Variant::TDouble: {
            // Casting a negative or large double straight to uint32_t would be undefined; from a
            // 64-bit integer the cast simply keeps the low 32 bits.
            ms = static_cast<uint32_t>(static_cast<uint64_t>(TruncateToInt64(value.getDouble())));
            break;
        }
        case Variant::TLong:
        case Variant::TULong:
        case Variant::TLong64:
        case Variant::TULong64:
            ms = value.toULong();
            break;
        default:
            result.append(u"<invalid time span>");
            return result.length();
        }
        String text;
        // The last argument leaves the milliseconds out, so 3723000 gives "01:02:03".
        format_->Format(text, ms, false);
        result.append(text);
        return result.length();
    }

private:
    std::unique_ptr<TimeSpanFormat> format_;
};

} // namespace

void RegisterStandardSubformats(MessageFormatImpl& format) {
    // The format takes ownership. Every keyword has its own instance, so date, time and date_time
    // each keep a separate cached formatter.
    format.Register(String(u"number"), std::make_unique<SubformatNumber>());
    format.Register(String(u"date"), std::make_unique<SubformatDate>(DateFormatICU::KindDate));
    format.Register(String(u"time"), std::make_unique<SubformatDate>(DateFormatICU::KindTime));
    format.Register(String(u"date_time"), std::make_unique<SubformatDate>(DateFormatICU::KindDateTime));
    format.Register(String(u"choice"), std::make_unique<SubformatChoice>());
    format.Register(String(u"concord"), std::make_unique<SubformatConcord>());
    format.Register(String(u"error"), std::make_unique<SubformatError>());
    format.Register(String(u"size"), std::make_unique<SubformatSize>());
    format.Register(String(u"ellipsis"), std::make_unique<SubformatEllipsis>());
    format.Register(String(u"path_ellipsis"), std::make_unique<SubformatPathEllipsis>());
    format.Register(String(u"time_span"), std::make_unique<SubformatTimeSpan>());
}

std::unique_ptr<DirectSubformat> NewDefaultSubformat() { return std::make_unique<SubformatSimple>(); }

int32_t PluralCategory(double value) {
    // The rule is read from the message table at each call, so the plural forms follow the
    // language of the table and not the locale of the number format.
    return PluralCategory(value, FX::atoi32(FormatMessages::Narrow(FormatMessages::PluralRule)));
}

int32_t PluralCategory(double value, int32_t rule) {
    // Three forms: 0 for 1, 21, 31; 1 for 2 to 4, 22 to 24 and fractions; 2 for the rest. For 21
    // the remainder by 100 is 21 and the last digit 1, giving 0.
    if (rule == 0) {
        if (value != std::trunc(value))
            return 1;
        double m = std::fmod(std::fabs(value), 100.0);
        // Must come before the last digit is looked at: 11 and 112 end in 1 and 2 but take form 2.
        if (m >= 5 && m <= 20)
            return 2;
        double d = std::fmod(m, 10.0);
        if (d == 1)
            return 0;
        if (d >= 2 && d <= 4)
            return 1;
        return 2;
    }
    // Two forms: only exactly 1 is singular; 0, -1 and 1.5 are plural.
    return value == 1 ? 0 : 1;
}

} // namespace Processor
