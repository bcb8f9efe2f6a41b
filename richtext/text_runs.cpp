// The character test of runs, markup units and the measuring hooks.
#include "richtext/text_layout.h"

namespace FX {

bool isPlainTextChar(char16_t c) {
    if (c == TEXT_LINE_BREAK || c == TEXT_OBJECT_SEPARATOR || c == 0x200B)
        return false;
    return c < 0xF801 || c > 0xF808;
}

namespace {

// Lengths of a node count in pixels when it is an "html" node or its last
// number ended in "px", unless one ended in "pt".
bool countsInPixels(const FXKTextLayoutNode* node) {
    return node && (node->flags & (TN_UNIT_PX | TN_HTML)) && !(node->flags & TN_UNIT_PT);
}

} // namespace

FXTextMeasure* FXKTextLayout::measureFor(FXFont* font) {
    if (fixedMeasure)
        return fixedMeasure;
    if (!font)
        font = defaultFont;
    if (!font)
        return nullptr;
    std::unique_ptr<FXFontMeasure>& m = fontMeasures[font];
    if (!m)
        m.reset(new FXFontMeasure(font));
    return m.get();
}

FXint FXKTextLayout::horizontalUnit(const FXKTextLayoutNode* node) {
    if (countsInPixels(node))
        return 1;
    if (hUnit == 0) {
        FXTextMeasure* m = measureFor(defaultFont);
        hUnit = m ? m->getTextWidth(FXWString(u"x")) : 0;
    }
    return hUnit;
}

FXint FXKTextLayout::verticalUnit(const FXKTextLayoutNode* node) {
    if (countsInPixels(node))
        return 1;
    if (vUnit == 0) {
        FXTextMeasure* m = measureFor(defaultFont);
        vUnit = m ? m->getFontHeight() / 3 : 0;
    }
    return vUnit;
}

bool FXKTextLayout::seekStyle(StyleCursor& cursor, FXint position) {
    if (position == 0) {
        if (!styleChanges.count(0))
            styleChanges.emplace(0, FXKTextStyleState());
        cursor = styleChanges.begin();
        return false;
    }
    if (styleChanges.empty()) {
        cursor = styleChanges.emplace(0, FXKTextStyleState()).first;
        return false;
    }
    if (cursor == styleChanges.end())
        cursor = styleChanges.begin();
    bool moved = false;
    if (cursor->first > position) {
        while (cursor->first > position && cursor != styleChanges.begin()) {
            --cursor;
            moved = true;
        }
        return moved;
    }
    for (;;) {
        StyleCursor next = std::next(cursor);
        if (next == styleChanges.end() || next->first > position)
            break;
        cursor = next;
        moved = true;
    }
    return moved;
}

} // namespace FX
