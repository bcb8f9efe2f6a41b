/*
 * Lays out and paints the contents of icon list cells. Plain text runs through findLineEnd and
 * fitCharacters into lines_, and draw paints those stored lines without measuring them again, so
 * layoutText has to run before draw whenever the text or the width changes. The rating cell keeps
 * a stored value and a hover value and shows the latter while the pointer is on it. Formatted
 * cells leave parsing, measuring and painting to a text layout object and only prepare the drawing
 * context around it.
 */
#include "browser/icon_cells.h"

#include <unicode/brkiter.h>
#include <unicode/uchriter.h>

#include <algorithm>

#include "browser/icon_item.h"
#include "browser/icon_list.h"

namespace FX {

namespace {

// Measured and drawn as the same string, so the room fitCharacters reserves matches what draw
// appends.
const FXWString kEllipsis(u"...");

bool isTrailingSpace(char16_t c) { return c == u'\n' || c == u' '; }

// e moved back over line feeds and spaces, not below start.
FXint trimBack(const char16_t* text, FXint start, FXint e) {
    while (e > start && isTrailingSpace(text[e - 1]))
        --e;
    return e;
}

} // namespace

// Finds by halving how many leading characters stay narrower than maximum, and leaves their width,
// without the ellipsis, in width. On entry width is the width of all n characters; if that fits,
// nothing is cut. With 10-pixel characters, n = 10, maximum 45 and no ellipsis, the probes 5, 2,
// 3, 4 measure 50, 20, 30, 40, and the result is 4 with width 40.
FXint fitCharacters(const char16_t* text, FXint n, FXint& width, const FXTextMeasure& font, FXint maximum,
                    bool ellipsis) {
    if (width <= maximum)
        return n;
    if (ellipsis)
        maximum -= font.getTextWidth(kEllipsis);
    FXint low = 0, high = n, mid = -1;
    while (high > low) {
        // Rounded up, so that with high = low + 1 the probe is high; rounding down would try low
        // again for ever.
        mid = (low + high + 1) / 2;
        width = font.getTextWidth(text, mid);
        if (width >= maximum)
            high = mid - 1;
        else
            low = mid;
    }
    // The last probe was rejected or never made, so width does not belong to low yet.
    if (mid != low)
        width = font.getTextWidth(text, low);
    return low;
}

FXint findLineEnd(icu::BreakIterator* iterator, const char16_t* text, FXint n, const FXTextMeasure& font,
                  FXint maximum) {
    if (!iterator || n <= 0)
        return n;
    // ICU's iterator refers to the text without copying it, so the buffer must outlive the search.
    // The break iterator owns the clone it adopts.
    icu::UCharCharacterIterator chars(reinterpret_cast<const UChar*>(text), n);
    iterator->adoptText(chars.clone());
    FXint space = font.getTextWidth(u" ", 1);
    FXint pos = 0;
    // 64 bits, so that adding up the segments of a very long text cannot overflow.
    int64_t width = 0;
    while (pos < n) {
        int32_t next = iterator->following(pos);
        if (next == icu::BreakIterator::DONE || next <= pos)
            break;
        next = std::min<int32_t>(next, n);
        if (text[next - 1] == u'\n') {
            if (pos == 0)
                return next;
            // The segment is measured without its trailing blanks. If it still does not fit, the
            // line ends at the break before it and the line feed is left for the next line.
            FXint e = trimBack(text, pos, next);
            if (maximum < 2)
                return next;
            if (width + font.getTextWidth(text + pos, e - pos) > maximum)
                return pos;
            return next;
        }
        width += font.getTextWidth(text + pos, next - pos);
        // One space at the end may hang over the edge. With 10-pixel characters and maximum 60,
        // "aaa bb ccc" reaches 70 after "bb ", counts as 60 and is kept; "ccc" then makes 100, and
        // the line ends at 7.
        int64_t compared = text[next - 1] == u' ' ? width - space : width;
        // The first segment is accepted however wide it is, and the caller cuts it. A maximum
        // below 2 means no limit, leaving line feeds as the only breaks.
        if (maximum >= 2 && pos >= 1 && compared > maximum)
            return pos;
        pos = next;
    }
    return n;
}

// ---- plain text ----------------------------------------------------------------------------

FXint FXKIconItemTextSimple::layoutText(const FXTextMeasure& font, FXint W, FXint L, bool S) {
    // W is the width to fit, L the line on which the text is cut, and S ends the layout after one
    // line. Wrapping happens only with L above 1; otherwise a line starts out as all the remaining
    // text.
    lines_.clear();
    layoutFlags_ = LAYOUT_DONE;
    const char16_t* t = text_.data();
    const FXint length = text_.length();
    FXint start = 0, count = 0, widest = 0;
    while (length > start) {
        FXint end = L > 1 ? start + findLineEnd(iterator_, t + start, length - start, font, W) : length;
        // Every line takes at least one code point, so a line that nothing
        // fits into cannot stall the loop.
        end = std::max(end, start + 1);
        FXint e = trimBack(t, start, end);
        ++count;
        FXint w = font.getTextWidth(t + start, e - start);
        bool last = S || count == L;
        if (last && (w > W || (e != 0 && e < length))) {
            // The largest int keeps fitCharacters from returning early, as the line itself may fit
            // while more text follows. The fit runs over all the remaining text and reserves room
            // for the ellipsis.
            FXint fw = 0x7fffffff;
            FXint k = fitCharacters(t + start, length - start, fw, font, W, true);
            lines_.push_back({start, start + k, fw});
            layoutFlags_ |= LAYOUT_CUT;
            // With k = 0 only the ellipsis is left, and the cell claims the full W.
            widest = k == 0 ? W : std::max(widest, fw + font.getTextWidth(kEllipsis));
            start += std::max<FXint>(k, 1);
            // Without S the text after the cut is laid out too: draw paints it when whole is set
            // and otherwise stops after the second line.
            if (S)
                break;
            continue;
        }
        if (w > W) {
            FXint fw = w;
            FXint k = fitCharacters(t + start, e - start, fw, font, W, false);
            // A word wider than W is split between characters and its rest starts the next line.
            // When k is raised from 0 to 1, the width from the fit is that of no characters, hence
            // the new measurement.
            k = std::max<FXint>(k, 1);
            if (k == 1)
                fw = font.getTextWidth(t + start, 1);
            lines_.push_back({start, start + k, fw});
            widest = std::max(widest, fw);
            start += k;
        } else {
            lines_.push_back({start, e, w});
            widest = std::max(widest, w);
            // Continues at end, not e, so the blanks trimmed from this line do not open the next
            // one.
            start = end;
        }
    }
    return widest;
}

void FXKIconItemTextSimple::draw(FXKDC& dc, const FXTextMeasure& font, const FXKRect& R, bool whole,
                                 bool transparent, bool underline, FXint style) {
    FXint ascent = font.getFontAscent();
    FXint lineHeight = font.getFontHeight();
    FXint y = R.y + ascent;
    // Collects what the lines leave uncovered. Filling only that at the end, instead of clearing R
    // first, avoids painting the background under the text twice.
    FXKRegion region(R);
    FXColor back = dc.getBackground();
    FXint number = 0;
    for (const FXKCellLine& line : lines_) {
        ++number;
        FXint x = R.x, w = line.width;
        // With a style above 2 only the second line can carry the ellipsis; an earlier line is a
        // complete one.
        bool ellipsis = !whole && isCut() && (style <= 2 || number == 2);
        if (!ellipsis && style == 3)
            x += (R.w - w) / 2;
        // Style 3 centres the line: 40 pixels in a width of 100 start at 30. A line with an
        // ellipsis stays at the left edge.
        FXWString text = text_.mid(line.start, line.end - line.start);
        if (ellipsis)
            text += kEllipsis;
        FXint drawnWidth = ellipsis ? w + font.getTextWidth(kEllipsis) : w;
        if (!transparent) {
            FXColor fore = dc.getForeground();
            dc.setForeground(back);
            dc.fillRectangle(FXKRect(x, y - ascent, drawnWidth, lineHeight));
            dc.setForeground(fore);
        }
        dc.drawText(x, y, text);
        w = drawnWidth;
        if (underline) {
            dc.drawLine(x, y + 1, x + w, y + 1);
            // Taken out of the region so that the closing background fill cannot erase the
            // underline.
            if (!transparent)
                region.subtract(FXKRect(x, y + 1, w, 1));
        }
        if (!transparent)
            region.subtract(FXKRect(x, y - ascent, w, lineHeight));
        if (!whole && number == 2)
            break;
        y += lineHeight;
    }
    if (!transparent) {
        dc.setForeground(back);
        dc.fillRegion(region);
    }
}

void FXKIconItemProgress::draw(FXKDC& dc, const FXTextMeasure&, const FXKRect& rect, bool, bool, bool,
                               FXint) {
    dc.setForeground(0xFF000000);
    dc.fillRectangle(rect);
}

// ---- rating ------------------------------------------------------------------------------------

FXKIconItemRating::FXKIconItemRating(FXKIconList* list, FXKIconItem* item, FXint column)
    : list_(list), item_(item), column_(column) {
    if (list_)
        starIcon(list_->getApp());
}

FXIcon* FXKIconItemRating::starIcon(FXApp* app) {
    // Drawn by the toolkit when it has no picture of its own: five states
    // would need an image; the star strip is made once and kept.
    static FXIcon* icon = nullptr;
    // A call with a null app leaves the icon unmade, and a later call with an app makes it.
    // IMAGE_OWNED without pixels has FOX allocate the buffer filled below.
    if (!icon && app) {
        icon = new FXIcon(app, nullptr, 0, IMAGE_KEEP | IMAGE_OWNED, 13, 39);
        FXColor* px = icon->getData();
        for (FXint y = 0; y < 39; ++y) {
            for (FXint x = 0; x < 13; ++x) {
                // A diamond star in gold, one per 13-pixel row.
                FXint cy = y % 13;
                // Row 0 of a star sets only x = 6, row 3 sets 3 to 9, and row 6 all of 0 to 12.
                bool on = std::abs(x - 6) + std::abs(cy - 6) <= 6;
                px[y * 13 + x] = on ? FXRGBA(240, 190, 0, 255) : FXRGBA(0, 0, 0, 0);
            }
        }
    }
    return icon;
}

void FXKIconItemRating::setText(const FXWString& text) {
    text_ = text;
    // Only the first character counts, so "4.5" gives 4. Text starting with anything but 0 to 5
    // leaves the value as it was.
    if (text.empty() || text[0] == u'0')
        value_ = 0;
    else if (text[0] >= u'1' && text[0] <= u'5')
        value_ = text[0] - u'0';
}

FXint FXKIconItemRating::starAt(FXint x) {
    // Inverts the spacing used in draw, with x counted from the cell's left edge: x = 19 gives 1
    // and x = 20 gives 2. Up to x = 8, the left part of the first star, the answer is 0, which
    // lets the user clear the rating. The result is not held to 5: x = 90 gives 6.
    FXint k = (x - 3) / 17 + 1;
    if (k == 1 && x <= 8)
        return 0;
    return k;
}

void FXKIconItemRating::draw(FXKDC& dc, const FXTextMeasure&, const FXKRect& R, bool, bool, bool, FXint) {
    FXColor fore = dc.getForeground();
    dc.setForeground(dc.getBackground());
    dc.fillRectangle(R);
    dc.setForeground(fore);
    FXint shown = isHot() ? hover_ : value_;
    FXIcon* star = list_ ? starIcon(list_->getApp()) : nullptr;
    if (!star)
        return;
    for (FXint i = 0; i < 5; ++i) {
        FXint x = R.x + 3 + 17 * i;
        if (i + 1 <= shown) {
            if (isHot())
                drawIconHot(dc, star, x, R.y);
            else
                drawIcon(dc, star, x, R.y);
        } else {
            drawIconDisabled(dc, star, x, R.y);
        }
    }
}

void FXKIconItemRating::repaint() {
    if (item_)
        item_->updateCell(column_);
}

void FXKIconItemRating::onEnter(FXint, FXint) {
    flags_ |= CELL_HOT;
    repaint();
}

void FXKIconItemRating::onLeave(FXint, FXint) {
    bool was = isHot();
    flags_ &= ~CELL_HOT;
    if (was)
        repaint();
    // Reset so that the next visit starts with no star lit until the pointer's first motion picks
    // one.
    hover_ = 0;
}

void FXKIconItemRating::onMotion(FXint x, FXint) {
    flags_ |= CELL_HOT;
    FXint h = starAt(x);
    if (h != hover_) {
        // Repaints only when the pointer reaches another star, not for every pixel it moves.
        hover_ = h;
        repaint();
    }
}

void FXKIconItemRating::onLeftBtnPress(FXint x, FXint) {
    FXint n = starAt(x);
    // The list is asked first and receives the address of n, so a handler may change the rating.
    // The column text is set only if the message was handled, and the clamp keeps it to a single
    // digit.
    if (list_ && list_->handle(item_, FXSEL(SEL_COMMAND, ID_RATE), &n) && item_) {
        char16_t digit[2] = {char16_t(u'0' + std::max(0, std::min(9, n))), 0};
        item_->setColumnText(column_, FXWString(digit));
    }
    repaint();
}

// ---- formatted text ----------------------------------------------------------------------------

FXKIconItemFormatted::FXKIconItemFormatted(FXKIconList* list, FXKIconItem* item)
    : list_(list), item_(item), layout_(Processor::NewObject<FXKTextLayout>(list, 0u)) {
    if (list_ && list_->getFixedMeasure())
        layout_->setTextMeasure(list_->getFixedMeasure());
}

FXKIconItemFormatted::~FXKIconItemFormatted() { layout_ = nullptr; }

void FXKIconItemFormatted::setText(const FXWString& text) {
    layout_->parseMarkup(text);
    text_ = text;
}

FXint FXKIconItemFormatted::getHeightForWidth(const FXTextMeasure&, FXint width) {
    return layout_->getHeightForWidth(width);
}

FXint FXKIconItemFormatted::getHeight(const FXTextMeasure&) { return layout_->getHeight(); }

FXint FXKIconItemFormatted::getNaturalWidth(const FXTextMeasure&) { return layout_->getWidth(); }

FXint FXKIconItemFormatted::layoutText(const FXTextMeasure&, FXint width, FXint, bool) {
    // The line limit and the single-line flag of the plain text cell have no effect here; only the
    // width is passed on.
    layout_->layoutIfDirty(width, 0, true);
    return layout_->getWidth();
}

// Asks the layout's text, not the markup string kept in the cell's own text_.
bool FXKIconItemFormatted::isEmpty() const { return layout_->text_.empty(); }

FXint FXKIconItemFormatted::getLineCount() const { return layout_->lineCount_; }

void FXKIconItemFormatted::create() { layout_->create(); }

void FXKIconItemFormatted::draw(FXKDC& dc, const FXTextMeasure&, const FXKRect& R, bool, bool transparent,
                                bool underline, FXint) {
    // Saved before the layout paints and put back at the end, so the caller's clip survives
    // whatever the layout sets.
    FXKRegion clip = dc.getClipRegion();
    bool hadClip = dc.hasClip();
    if (!transparent) {
        // The layout paints its text only: the cell's own background first.
        FXColor fore = dc.getForeground();
        dc.setForeground(dc.getBackground());
        dc.fillRectangle(R);
        // Must come before the colours are handed over below, or the text would take the
        // background colour.
        dc.setForeground(fore);
    }
    dc.translate(R.x, R.y);
    layout_->backColor_ = FXColorHandle::owned(dc.getBackground());
    layout_->textColor_ = FXColorHandle::owned(dc.getForeground());
    if (item_) {
        // Adds up the positions of the item and its parents: an item at (5, 40) in a parent at
        // (10, 20), itself in one at (0, 100), gives (15, 160).
        FXint x = item_->getX(), y = item_->getY();
        for (FXKContainer* p = item_->getParent(); p; p = p->getParent()) {
            x += p->getX();
            y += p->getY();
        }
        layout_->setOrigin(x, y);
    }
    // A framed item gets no underline, even when the caller asks for one.
    bool framed = item_ && item_->isFramed();
    layout_->paint(dc, FXKRect(0, 0, R.w, R.h), true, underline && !framed ? 64 : 0);
    dc.translate(-R.x, -R.y);
    if (hadClip)
        dc.setClipRegion(clip);
    else
        dc.clearClip();
}

void FXKIconItemFormattedLink::setText(const FXWString& text) {
    // Keeps the caller's string, since the base class stores the text with the link tags around
    // it.
    plain_ = text;
    FXKIconItemFormatted::setText(FXWString(u"<a>") + text + FXWString(u"</a>"));
}

} // namespace FX
