/*
 * Measures UTF-16 text and builds on that to cut it, break it into lines and draw it, and
 * translates marked hot-key labels for FOX. FXWordLayout keeps its lines as offsets into its text;
 * setText and setFont merely make them stale, so layout must run again before lines or sizes are
 * read. drawLabel does this itself, then draws line by line through the same measure. The label
 * functions stand apart and keep no state.
 */
#include "platform/toolkit/fxtext.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>

namespace FX {

FXint FXTextMeasure::getTextHeight(const char16_t*, FXint) const { return getFontHeight(); }

FXint FXFontMeasure::getTextWidth(const char16_t* text, FXint length) const {
    if (!font_ || !text || length <= 0)
        return 0;
    std::u16string key(text, size_t(length));
    auto it = widths_.find(key);
    if (it != widths_.end())
        return it->second;
    FXString utf8 = FXWString(text, length).toUTF8();
    FXint w = font_->getTextWidth(utf8);
    // The cache is emptied whole before the new width goes in, so it holds at most 4097 entries.
    if (widths_.size() > 4096)
        widths_.clear();
    widths_.emplace(std::move(key), w);
    return w;
}

FXint FXFontMeasure::getFontHeight() const { return font_ ? font_->getFontHeight() : 0; }
FXint FXFontMeasure::getFontAscent() const { return font_ ? font_->getFontAscent() : 0; }
FXint FXFontMeasure::getFontDescent() const { return font_ ? font_->getFontDescent() : 0; }

namespace {
bool zeroWidth(UChar32 c) { return (c >= 0x300 && c <= 0x36F) || c == 0x200B; }
} // namespace

FXint FXFixedMeasure::getTextWidth(const char16_t* text, FXint length) const {
    if (!text || length <= 0)
        return 0;
    FXint w = 0;
    FXint i = 0;
    while (i < length) {
        UChar32 c;
        // U16_NEXT moves i past a whole surrogate pair, so a pair adds one charWidth_. With width
        // 8, "e" followed by U+0301 measures 8.
        U16_NEXT(text, i, length, c);
        if (!zeroWidth(c))
            w += charWidth_;
    }
    return w;
}

FXWString CutStringToWidth(const FXWString& text, const FXTextMeasure& font, FXint width,
                           const FXWString& ellipsis) {
    if (font.getTextWidth(text) <= width)
        return text;
    // What is left for the head once the ellipsis has its place; when even the ellipsis does not
    // fit, the result is empty. With 8-pixel characters, "abcdefgh" at width 50 leaves 50 - 24 =
    // 26, which holds three characters: "abc...".
    FXint room = width - font.getTextWidth(ellipsis);
    if (room < 0)
        return FXWString();
    // Binary search over the cut positions for the longest head that fits.
    FXint lo = 0, hi = text.length();
    while (lo < hi) {
        // Rounding up matters: with hi = lo + 1, rounding down would give mid = lo, and lo = mid
        // would loop forever.
        FXint mid = (lo + hi + 1) / 2;
        if (font.getTextWidth(text.data(), mid) <= room)
            lo = mid;
        else
            hi = mid - 1;
    }
    FXint cut = lo;
    // Step back to a character boundary: not between a pair, not before a mark.
    while (cut > 0 && cut < text.length() &&
           ((U16_IS_TRAIL(text.at(cut)) && U16_IS_LEAD(text.at(cut - 1))) ||
            u_getCombiningClass(text.codePointAt(cut)) != 0))
        --cut;
    return text.left(cut) + ellipsis;
}

FXint findHotKeyOffset(const FXWString& label) {
    FXint out = 0;
    for (FXint i = 0; i < label.length(); ++i) {
        // Returns at the first mark, so out equals the number of characters before it, which is
        // also the letter's place once the marks are gone. A mark at the very end has no letter
        // and gives -1.
        if (label.at(i) == TK_HOTKEY_MARK)
            return i + 1 < label.length() ? out : -1;
        ++out;
    }
    return -1;
}

FXWString stripHotKey(const FXWString& label) {
    FXWString r(label);
    return r.substitute(FXWString(1, TK_HOTKEY_MARK), FXWString());
}

FXHotKey fxparsehotkey(const FXWString& label) {
    FXint p = label.find(TK_HOTKEY_MARK);
    if (p < 0 || p + 1 >= label.length())
        return 0;
    // A whole code point is read, so a letter outside the 16-bit range is not split. It is lowered
    // because the key is matched without Shift: a marked "S" becomes Alt plus "s".
    FXwchar c = label.codePointAt(p + 1);
    c = FXwchar(u_tolower(UChar32(c)));
    return MKUINT(fxucs2keysym(c), ALTMASK);
}

FXString toFoxLabel(const FXWString& label) {
    FXWString r;
    bool marked = false;
    for (FXint i = 0; i < label.length(); ++i) {
        char16_t c = label.at(i);
        // A literal "&" would otherwise be taken by FOX as a hot-key mark: "R&D" becomes "R&&D".
        if (c == u'&') {
            r += u"&&";
        } else if (c == TK_HOTKEY_MARK) {
            // Only the first mark can become "&"; later ones are dropped, since a FOX label has
            // one hot key.
            if (!marked && i + 1 < label.length())
                r += u'&';
            marked = true;
        } else {
            r += c;
        }
    }
    return r.toUTF8();
}

} // namespace FX

namespace FX {

// ---- word layout -------------------------------------------------------------------

FXWordLayout::FXWordLayout(FXFont* font, const FXTextMeasure* measure) : font_(font), given_(measure) {}
FXWordLayout::~FXWordLayout() = default;

void FXWordLayout::setText(const FXWString& text) {
    text_ = text;
    // No line is rebuilt here. The old offsets stay in lines_ until layout runs, and they do not
    // belong to the new text.
    width_ = -1;
}

void FXWordLayout::setFont(FXFont* font) {
    font_ = font;
    // The measure made for the old font holds its pointer and cached widths, so it must go. A
    // measure given to the constructor stays in use.
    own_.reset();
    width_ = -1;
}

const FXTextMeasure& FXWordLayout::measure() const {
    if (given_)
        return *given_;
    if (!own_)
        own_.reset(new FXFontMeasure(font_));
    return *own_;
}

void FXWordLayout::layout(FXint width) {
    if (width == width_)
        return;
    width_ = width;
    lines_.clear();
    const FXTextMeasure& m = measure();
    const FXint len = text_.length();
    // Empty text has no lines, so its height is 0.
    if (len == 0)
        return;
    // Break opportunities by ICU's line rules (after spaces, hyphens, ...).
    std::vector<FXint> breaks;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createLineInstance(icu::Locale::getDefault(), status));
    icu::UnicodeString u = text_.toUnicodeString();
    if (U_SUCCESS(status) && it) {
        it->setText(u);
        // ICU's positions count UTF-16 units, as text_ does, and come in ascending order, which
        // the search below relies on.
        for (int32_t b = it->next(); b != icu::BreakIterator::DONE; b = it->next())
            breaks.push_back(b);
    } else {
        for (FXint i = 0; i < len; ++i)
            if (text_.at(i) == u' ')
                breaks.push_back(i + 1);
    }
    // Spaces and line ends at the end of a line take no width, so a word is not pushed down by the
    // space after it.
    auto trim = [&](FXint b, FXint e) {
        while (e > b && (text_.at(e - 1) == u' ' || text_.at(e - 1) == u'\r' || text_.at(e - 1) == u'\n'))
            --e;
        return e;
    };
    auto fits = [&](FXint b, FXint e) { return m.getTextWidth(text_.data() + b, trim(b, e) - b) <= width; };
    FXint pos = 0;
    do {
        FXint hard = text_.find(u'\n', pos);
        FXint paraEnd = hard < 0 ? len : hard;
        FXint start = pos;
        for (;;) {
            // The second test keeps blank paragraphs: there start equals pos, and an empty line is
            // still added.
            if (start >= paraEnd && start > pos)
                break; // the last piece was a cut word
            if (fits(start, paraEnd)) {
                lines_.push_back({start, trim(start, paraEnd)});
                break;
            }
            FXint best = -1;
            for (FXint b : breaks) {
                if (b <= start)
                    continue;
                // Stops at the first break that does not fit. With 8-pixel characters and width
                // 60, "one two three" has breaks at 4, 8 and 13; "one two" is 56 wide once
                // trimmed, so best is 8 and "three" starts the next line.
                if (b >= paraEnd || !fits(start, b))
                    break;
                best = b;
            }
            if (best < 0) {
                // A word wider than the line: cut it between characters.
                FXint cut = start + 1;
                if (cut < paraEnd && U16_IS_TRAIL(text_.at(cut)))
                    ++cut;
                for (FXint next = cut; next < paraEnd;) {
                    // A surrogate pair is stepped over as one, so the cut does not fall inside it.
                    FXint n = next + ((U16_IS_LEAD(text_.at(next)) && next + 1 < paraEnd) ? 2 : 1);
                    if (m.getTextWidth(text_.data() + start, n - start) > width)
                        break;
                    cut = next = n;
                }
                best = cut;
            }
            lines_.push_back({start, trim(start, best)});
            start = best;
        }
        pos = paraEnd + 1;
    } while (pos <= len);
}

FXWString FXWordLayout::getLine(FXint i) const {
    if (i < 0 || i >= getLineCount())
        return FXWString();
    return text_.mid(lines_[size_t(i)].begin, lines_[size_t(i)].end - lines_[size_t(i)].begin);
}

FXint FXWordLayout::getHeight() const { return getLineCount() * measure().getFontHeight(); }

FXint FXWordLayout::getWidth() const {
    FXint w = 0;
    for (FXint i = 0; i < getLineCount(); ++i)
        w = std::max(w, measure().getTextWidth(getLine(i)));
    return w;
}

void drawLabel(FXKDC& dc, FXWordLayout& layout, const FXKRect& rect) {
    layout.layout(rect.w);
    bool hadClip = dc.hasClip();
    // The caller's clip is saved because intersectClip narrows it; it is put back at the end, or
    // cleared if there was none.
    FXKRegion saved = dc.getClipRegion();
    dc.intersectClip(rect);
    if (layout.getFont())
        dc.setFont(layout.getFont());
    const FXTextMeasure& m = layout.measure();
    for (FXint i = 0; i < layout.getLineCount(); ++i) {
        FXint y = rect.y + i * m.getFontHeight();
        // A line starting at or below the bottom ends the drawing; one that starts above it is
        // drawn and clipped. The DC keeps the layout's font afterwards.
        if (y >= rect.bottom())
            break;
        dc.drawText(rect.x, y + m.getFontAscent(), layout.getLine(i));
    }
    if (hadClip)
        dc.setClipRegion(saved);
    else
        dc.clearClip();
}

} // namespace FX
