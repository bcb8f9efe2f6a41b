// Measuring text, cutting it to a width, and hot-key labels.
//
// Layout and list code measure UTF-16 text through FXTextMeasure: over a FOX
// font (FXFontMeasure, Xft here) in the program, over a fixed-width fake
// font (FXFixedMeasure) in headless tests.
#pragma once

#include <fox-1.6/fx.h>

#include <memory>
#include <string>
#include <vector>
#include <unordered_map>

#include "platform/toolkit/fxdc.h"
#include "platform/toolkit/fxwstring.h"

namespace FX {

class FXTextMeasure {
public:
    virtual ~FXTextMeasure() = default;
    // Width in pixels of `length` units of text (one line; no tab expansion).
    virtual FXint getTextWidth(const char16_t* text, FXint length) const = 0;
    virtual FXint getFontHeight() const = 0; // line height
    virtual FXint getFontAscent() const = 0;
    virtual FXint getFontDescent() const = 0;
    // Height of a run of text: the line height.
    virtual FXint getTextHeight(const char16_t* text, FXint length) const;
    // The FOX font behind the measure; null for the fake font.
    virtual FXFont* getFont() const { return nullptr; }

    FXint getTextWidth(const FXWString& text) const { return getTextWidth(text.data(), text.length()); }
    FXint getTextHeight(const FXWString& text) const { return getTextHeight(text.data(), text.length()); }
};

// Over an FXFont (which must be created before measuring). Widths are cached
// per text (the cache is emptied when it grows past a few thousand entries).
class FXFontMeasure : public FXTextMeasure {
public:
    explicit FXFontMeasure(FXFont* font) : font_(font) {}
    using FXTextMeasure::getTextHeight;
    using FXTextMeasure::getTextWidth;
    FXint getTextWidth(const char16_t* text, FXint length) const override;
    FXint getFontHeight() const override;
    FXint getFontAscent() const override;
    FXint getFontDescent() const override;
    FXFont* getFont() const override { return font_; }

private:
    FXFont* font_;
    mutable std::unordered_map<std::u16string, FXint> widths_;
};

// The fake font: every character (a surrogate pair is one) is `charWidth`
// wide, except that combining marks (U+0300-U+036F) and U+200B are 0 wide;
// a line is `height` high with the given ascent.
class FXFixedMeasure : public FXTextMeasure {
public:
    explicit FXFixedMeasure(FXint charWidth = 8, FXint height = 16, FXint ascent = 12)
        : charWidth_(charWidth), height_(height), ascent_(ascent) {}
    using FXTextMeasure::getTextHeight;
    using FXTextMeasure::getTextWidth;
    FXint getTextWidth(const char16_t* text, FXint length) const override;
    FXint getFontHeight() const override { return height_; }
    FXint getFontAscent() const override { return ascent_; }
    FXint getFontDescent() const override { return height_ - ascent_; }
    FXint getCharWidth() const { return charWidth_; }

private:
    FXint charWidth_, height_, ascent_;
};

// The text cut so that it fits `width` pixels: the whole text when it fits,
// else the longest head of it followed by `ellipsis` that fits, else the
// empty string. Never cuts inside a surrogate pair or before a combining mark.
FXWString CutStringToWidth(const FXWString& text, const FXTextMeasure& font, FXint width,
                           const FXWString& ellipsis = FXWString(u"..."));

// ---- Word layout -------------------------------------------------------------------
// A text broken into lines at a width: at line feeds and at the line-break
// opportunities of ICU's line-break rules; a word longer than the width is
// broken between characters. Drawn with drawLabel.
class FXWordLayout {
public:
    // Measures with `measure` when given (tests), else with the font.
    explicit FXWordLayout(FXFont* font = nullptr, const FXTextMeasure* measure = nullptr);
    ~FXWordLayout();
    void setText(const FXWString& text); // the layout adopts a copy
    const FXWString& getText() const { return text_; }
    void setFont(FXFont* font);
    FXFont* getFont() const { return font_; }
    // Breaks the text at `width` (kept until the text, font or width changes).
    void layout(FXint width);
    FXint getLineCount() const { return FXint(lines_.size()); }
    FXWString getLine(FXint i) const;
    FXint getHeight() const; // of the laid-out lines
    FXint getWidth() const;  // of the widest line
    FXint getHeightForWidth(FXint width) {
        layout(width);
        return getHeight();
    }
    const FXTextMeasure& measure() const;

private:
    struct Line {
        FXint begin, end;
    };
    FXWString text_;
    FXFont* font_;
    const FXTextMeasure* given_;
    mutable std::unique_ptr<FXTextMeasure> own_;
    std::vector<Line> lines_;
    FXint width_ = -1;
};

// Draws the layout in the rectangle (laid out at its width), line by line in
// the DC's foreground colour and the layout's font, clipped to the rectangle.
void drawLabel(FXKDC& dc, FXWordLayout& layout, const FXKRect& rect);

// ---- Hot keys ---------------------------------------------------------------------
// The system's texts mark the hot-key letter by U+2382 placed before it.
constexpr char16_t TK_HOTKEY_MARK = 0x2382;

// The FOX hot key (Alt + the lower-case letter) of a marked label; 0 when the
// label has no mark.
FXHotKey fxparsehotkey(const FXWString& label);
// The label for a FOX widget, in UTF-8: a literal "&" is doubled and the
// mark becomes FOX's "&". A mark at the end is dropped. Tabs are kept (FOX
// reads "text\ttip\thelp").
FXString toFoxLabel(const FXWString& label);
// The label without its marks, and the position of the hot-key letter (the
// one after the first mark) in it; -1 without a mark.
FXWString stripHotKey(const FXWString& label);
FXint findHotKeyOffset(const FXWString& label);

} // namespace FX
