// The character test of runs, markup units and the measuring hooks.
#include "richtext/text_layout.h"

namespace FX {

// Classifies text units and supplies the measures and style positions that layout works with. Font
// measures and the two length units are computed on first use and kept in the layout. seekStyle()
// moves a caller's cursor through the style changes, which is cheap when positions are asked for
// in rising order.
bool isPlainTextChar(char16_t c) {
    if (c == kTextLineBreak || c == kTextObjectSeparator || c == 0x200B)
        return false;
    return c < 0xF801 || c > 0xF808;
}

namespace {

// Lengths of a node count in pixels when it is an "html" node or its last
// number ended in "px", unless one ended in "pt".
bool countsInPixels(const FXKTextLayoutNode* node) {
    return node && (node->flags & (kNodeUnitPx | kNodeHtml)) && !(node->flags & kNodeUnitPt);
}

} // namespace

FXTextMeasure* FXKTextLayout::measureFor(FXFont* font) {
    if (fixedMeasure_)
        return fixedMeasure_;
    if (!font)
        font = defaultFont_;
    if (!font)
        return nullptr;
    // The map owns one measure per font pointer; a new entry starts out null and is filled just
    // below.
    std::unique_ptr<FXFontMeasure>& m = fontMeasures_[font];
    if (!m)
        m.reset(new FXFontMeasure(font));
    return m.get();
}

FXint FXKTextLayout::horizontalUnit(const FXKTextLayoutNode* node) {
    if (countsInPixels(node))
        return 1;
    // Zero means not yet known, so without a usable font the next call tries again.
    if (hUnit_ == 0) {
        FXTextMeasure* m = measureFor(defaultFont_);
        hUnit_ = m ? m->getTextWidth(FXWString(u"x")) : 0;
    }
    return hUnit_;
}

FXint FXKTextLayout::verticalUnit(const FXKTextLayoutNode* node) {
    if (countsInPixels(node))
        return 1;
    if (vUnit_ == 0) {
        FXTextMeasure* m = measureFor(defaultFont_);
        vUnit_ = m ? m->getFontHeight() / 3 : 0;
    }
    return vUnit_;
}

// Leaves the cursor on the last change at or before the position and tells whether it stepped.
// With changes at 0, 10 and 25, position 12 ends on 10 from either side. Asking for position 0, or
// asking while the map is empty, may insert a default state at 0 and returns false.
bool FXKTextLayout::seekStyle(StyleCursor& cursor, FXint position) {
    if (position == 0) {
        if (!styleChanges_.count(0))
            styleChanges_.emplace(0, FXKTextStyleState());
        cursor = styleChanges_.begin();
        return false;
    }
    if (styleChanges_.empty()) {
        cursor = styleChanges_.emplace(0, FXKTextStyleState()).first;
        return false;
    }
    if (cursor == styleChanges_.end())
        cursor = styleChanges_.begin();
    bool moved = false;
    if (cursor->first > position) {
        while (cursor->first > position && cursor != styleChanges_.begin()) {
            --cursor;
            moved = true;
        }
        return moved;
    }
    for (;;) {
        StyleCursor next = std::next(cursor);
        if (next == styleChanges_.end() || next->first > position)
            break;
        cursor = next;
        moved = true;
    }
    return moved;
}

} // namespace FX
