#include "platform/toolkit/fxtext.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace FX {

FXint FXTextMeasure::getTextHeight(const char16_t*, FXint) const { return getFontHeight(); }

FXint FXFontMeasure::getTextWidth(const char16_t* text, FXint length) const
{
    if (!font_ || !text || length <= 0) return 0;
    std::u16string key(text, size_t(length));
    auto it = widths_.find(key);
    if (it != widths_.end()) return it->second;
    FXString utf8 = FXWString(text, length).toUTF8();
    FXint w = font_->getTextWidth(utf8);
    if (widths_.size() > 4096) widths_.clear();
    widths_.emplace(std::move(key), w);
    return w;
}

FXint FXFontMeasure::getFontHeight() const { return font_ ? font_->getFontHeight() : 0; }
FXint FXFontMeasure::getFontAscent() const { return font_ ? font_->getFontAscent() : 0; }
FXint FXFontMeasure::getFontDescent() const { return font_ ? font_->getFontDescent() : 0; }

namespace {
bool zeroWidth(UChar32 c) { return (c >= 0x300 && c <= 0x36F) || c == 0x200B; }
}  // namespace

FXint FXFixedMeasure::getTextWidth(const char16_t* text, FXint length) const
{
    if (!text || length <= 0) return 0;
    FXint w = 0;
    FXint i = 0;
    while (i < length) {
        UChar32 c;
        U16_NEXT(text, i, length, c);
        if (!zeroWidth(c)) w += charWidth_;
    }
    return w;
}

FXWString CutStringToWidth(const FXWString& text, const FXTextMeasure& font, FXint width, const FXWString& ellipsis)
{
    if (font.getTextWidth(text) <= width) return text;
    FXint room = width - font.getTextWidth(ellipsis);
    if (room < 0) return FXWString();
    // Binary search over the cut positions for the longest head that fits.
    FXint lo = 0, hi = text.length();
    while (lo < hi) {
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

FXint findHotKeyOffset(const FXWString& label)
{
    FXint out = 0;
    for (FXint i = 0; i < label.length(); ++i) {
        if (label.at(i) == TK_HOTKEY_MARK) return i + 1 < label.length() ? out : -1;
        ++out;
    }
    return -1;
}

FXWString stripHotKey(const FXWString& label)
{
    FXWString r(label);
    return r.substitute(FXWString(1, TK_HOTKEY_MARK), FXWString());
}

FXHotKey fxparsehotkey(const FXWString& label)
{
    FXint p = label.find(TK_HOTKEY_MARK);
    if (p < 0 || p + 1 >= label.length()) return 0;
    FXwchar c = label.codePointAt(p + 1);
    c = FXwchar(u_tolower(UChar32(c)));
    return MKUINT(fxucs2keysym(c), ALTMASK);
}

FXString toFoxLabel(const FXWString& label)
{
    FXWString r;
    bool marked = false;
    for (FXint i = 0; i < label.length(); ++i) {
        char16_t c = label.at(i);
        if (c == u'&') {
            r += u"&&";
        } else if (c == TK_HOTKEY_MARK) {
            if (!marked && i + 1 < label.length()) r += u'&';
            marked = true;
        } else {
            r += c;
        }
    }
    return r.toUTF8();
}

}  // namespace FX
