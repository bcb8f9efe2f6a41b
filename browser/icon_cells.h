// The cells of an icon item: what one column of one item shows. A plain
// text broken into lines and cut with an ellipsis, a formatted (markup)
// text laid out by FXKTextLayout, a link, a star rating that can be
// clicked, and a progress placeholder. The item owns its cells, measures
// them with the list's text measure and lets them draw into its text
// rectangle; mouse coordinates are relative to that rectangle.
// GUI thread only.
#pragma once

#include <fox-1.6/fx.h>

#include <vector>

#include "platform/toolkit/fxicondraw.h"
#include "platform/toolkit/toolkit.h"
#include "richtext/text_layout.h"
#include "runtime/processor/ref_object.h"

namespace FX {

class FXKIconList;
class FXKIconItem;

class FXKIconItemText {
public:
    enum : FXuint {
        CELL_HOT = 1
    };
    virtual ~FXKIconItemText() = default;
    virtual void setText(const FXWString& text) = 0;
    virtual FXWString getText() const = 0;
    virtual FXint getHeightForWidth(const FXTextMeasure& font, FXint width) {
        (void)width;
        return getHeight(font);
    }
    virtual FXint getHeight(const FXTextMeasure& font) = 0;
    virtual FXint getNaturalWidth(const FXTextMeasure& font) = 0;
    // The DC's foreground and background are the text and background colours.
    virtual void draw(FXKDC& dc, const FXTextMeasure& font, const FXKRect& rect, bool whole, bool transparent,
                      bool underline, FXint style) = 0;
    // Lays the text out for the width, at most maxLines lines; the width used.
    virtual FXint layoutText(const FXTextMeasure& font, FXint width, FXint maxLines, bool singleLine) = 0;
    virtual bool isEmpty() const = 0;
    virtual FXint getLineCount() const = 0;
    virtual void create() {}
    virtual bool isFormatted() const { return false; }
    virtual bool isLink() const { return false; }
    virtual bool isInteractive() const { return false; }
    virtual void onEnter(FXint, FXint) { flags_ |= CELL_HOT; }
    virtual void onLeave(FXint, FXint) { flags_ &= ~CELL_HOT; }
    virtual void onMotion(FXint, FXint) { flags_ |= CELL_HOT; }
    virtual void onLeftBtnPress(FXint, FXint) {}
    virtual void onLeftBtnRelease(FXint, FXint) {}
    bool isHot() const { return (flags_ & CELL_HOT) != 0; }

protected:
    FXuint flags_ = 0;
};

// ---- Plain text ----------------------------------------------------------------------
struct FXKCellLine {
    FXint start = 0, end = 0, width = 0;
};

// The number of characters of text[0, n) that fit strictly inside
// `maximum` (less "..." when `ellipsis`); `width` comes in as the width of
// the whole run and leaves as the width of what fits.
FXint fitCharacters(const char16_t* text, FXint n, FXint& width, const FXTextMeasure& font, FXint maximum,
                    bool ellipsis);
// The end of the first line of text[0, n) for a maximum width (ICU's line
// breaks through the iterator; the whole text without one).
FXint findLineEnd(icu::BreakIterator* iterator, const char16_t* text, FXint n, const FXTextMeasure& font,
                  FXint maximum);

class FXKIconItemTextSimple : public FXKIconItemText {
public:
    enum : FXuint {
        LAYOUT_CUT = 1,
        LAYOUT_DONE = 2
    };
    // The iterator breaks lines (null: one line until a cut); not owned.
    explicit FXKIconItemTextSimple(icu::BreakIterator* iterator = nullptr) : iterator_(iterator) {}
    void setText(const FXWString& text) override { text_ = text; }
    FXWString getText() const override { return text_; }
    FXint getHeight(const FXTextMeasure& font) override {
        return FXint(lines_.size()) * font.getFontHeight();
    }
    FXint getNaturalWidth(const FXTextMeasure& font) override { return font.getTextWidth(text_); }
    void draw(FXKDC& dc, const FXTextMeasure& font, const FXKRect& rect, bool whole, bool transparent,
              bool underline, FXint style) override;
    FXint layoutText(const FXTextMeasure& font, FXint width, FXint maxLines, bool singleLine) override;
    bool isEmpty() const override { return text_.empty(); }
    FXint getLineCount() const override { return FXint(lines_.size()); }
    const std::vector<FXKCellLine>& getLines() const { return lines_; }
    bool isCut() const { return (layoutFlags_ & LAYOUT_CUT) != 0; }

private:
    icu::BreakIterator* iterator_;
    std::vector<FXKCellLine> lines_;
    FXWString text_;
    FXuint layoutFlags_ = 0;
};

class FXKIconItemProgress : public FXKIconItemTextSimple {
public:
    using FXKIconItemTextSimple::FXKIconItemTextSimple;
    FXint getNaturalWidth(const FXTextMeasure& font) override {
        return FXKIconItemTextSimple::getNaturalWidth(font) + 20;
    }
    FXint layoutText(const FXTextMeasure& font, FXint width, FXint maxLines, bool singleLine) override {
        return FXKIconItemTextSimple::layoutText(font, width - 20, maxLines, singleLine);
    }
    void draw(FXKDC& dc, const FXTextMeasure&, const FXKRect& rect, bool, bool, bool, FXint) override;
};

// ---- Rating ----------------------------------------------------------------------------
class FXKIconItemRating : public FXKIconItemText {
public:
    enum {
        ID_RATE = 2088 // SEL_COMMAND to the list; data: a pointer to the stars asked for
    };
    FXKIconItemRating(FXKIconList* list, FXKIconItem* item, FXint column);
    void setText(const FXWString& text) override;
    FXWString getText() const override { return text_; }
    FXint getHeight(const FXTextMeasure&) override { return 13; }
    FXint getNaturalWidth(const FXTextMeasure&) override { return 87; }
    void draw(FXKDC& dc, const FXTextMeasure& font, const FXKRect& rect, bool whole, bool transparent,
              bool underline, FXint style) override;
    FXint layoutText(const FXTextMeasure&, FXint, FXint, bool) override { return 87; }
    bool isEmpty() const override { return false; }
    FXint getLineCount() const override { return 0; }
    bool isInteractive() const override { return true; }
    void onEnter(FXint x, FXint y) override;
    void onLeave(FXint x, FXint y) override;
    void onMotion(FXint x, FXint y) override;
    void onLeftBtnPress(FXint x, FXint y) override;
    FXint getValue() const { return value_; }
    FXint getHoverValue() const { return hover_; }
    // The stars under a point (x relative to the cell).
    static FXint starAt(FXint x);
    // The shared star picture (13 x 39), made on first use; null headless.
    static FXIcon* starIcon(FXApp* app);

private:
    void repaint();
    FXKIconList* list_;
    FXKIconItem* item_;
    FXint column_;
    FXint value_ = 0;
    FXint hover_ = 0;
    FXWString text_;
};

// ---- Formatted text --------------------------------------------------------------------
class FXKIconItemFormatted : public FXKIconItemText {
public:
    // The item may be null (a link cell knows none).
    FXKIconItemFormatted(FXKIconList* list, FXKIconItem* item);
    ~FXKIconItemFormatted() override;
    void setText(const FXWString& text) override;
    FXWString getText() const override { return text_; }
    FXint getHeightForWidth(const FXTextMeasure& font, FXint width) override;
    FXint getHeight(const FXTextMeasure& font) override;
    FXint getNaturalWidth(const FXTextMeasure& font) override;
    void draw(FXKDC& dc, const FXTextMeasure& font, const FXKRect& rect, bool whole, bool transparent,
              bool underline, FXint style) override;
    FXint layoutText(const FXTextMeasure& font, FXint width, FXint maxLines, bool singleLine) override;
    bool isEmpty() const override;
    FXint getLineCount() const override;
    void create() override;
    bool isFormatted() const override { return true; }
    FXKTextLayout* getLayout() const { return layout_.Get(); }

protected:
    FXKIconList* list_;
    FXKIconItem* item_;
    Processor::Ref<FXKTextLayout> layout_;
    FXWString text_;
};

class FXKIconItemFormattedLink : public FXKIconItemFormatted {
public:
    explicit FXKIconItemFormattedLink(FXKIconList* list) : FXKIconItemFormatted(list, nullptr) {}
    void setText(const FXWString& text) override;
    FXWString getText() const override { return plain_; }
    bool isFormatted() const override { return false; }
    bool isLink() const override { return true; }

private:
    FXWString plain_;
};

} // namespace FX
