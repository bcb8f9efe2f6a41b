// Reading markup into the document of a layout.
#include "richtext/text_format.h"
#include "richtext/text_layout.h"

namespace FX {

// Unfinished: reads nothing yet.
FXint FXKTextLayout::parseMarkup(const FXWString&) {
    clearDocument();
    endDocument();
    return 1;
}

// Unfinished.
FXuint FXKTextLayout::splitTag(const char16_t*, FXint, FXKTextFormatArgs&) { return TA_UNKNOWN; }

// Unfinished.
bool FXKTextLayout::consumeAction(FXuint, FXKTextFormatArgs&) { return false; }

// Unfinished: the primitive is not stored.
FXint FXKTextLayout::insertObject(FXint position, FXKTextPrimitive* primitive) {
    delete primitive;
    return position;
}

// Unfinished.
FXint FXKTextLayout::insertBreak(FXint position) { return position; }

FXKTextStyleState& FXKTextLayout::storeStyleAt(FXint position, const FXKTextStyleState& style) {
    if (position < 0)
        position = text.length();
    FXKTextStyleState& stored = styleChanges[position];
    stored = style;
    stored.position = position;
    return stored;
}

// Unfinished.
void FXKTextLayout::normalizeAllTables(FXKTextLayoutNode*) {}

// Unfinished.
void FXKTextLayout::buildRuns(FXKTextLayoutNode*) {}

// Unfinished.
FXint FXKTextLayout::findBreaks(FXint, FXint) { return 0; }

// Unfinished.
void FXKTextLayout::addRun(FXKTextRun& run, StyleCursor&) { runs.push_back(run); }

FXKTextFormat* FXKTextLayout::lookupOpenTag(const char* name) {
    FXKTextFormat* f = FXKTextTagTable::find(FXWString::fromUTF8(name ? name : ""));
    if (!f) {
        text += u'<';
        text += FXWString::fromUTF8(name ? name : "");
        text += u'>';
    }
    return f;
}

FXKTextFormat* FXKTextLayout::lookupCloseTag(const char* name) {
    if (!name)
        return nullptr;
    return lookupOpenTag(name);
}

void FXKTextLayout::initFormatArgs(FXKTextFormatArgs& args) {
    args.layout = this;
    args.style = &currentStyle;
    args.node = &currentNode;
    args.position = text.length();
    args.anchorSlot = &anchorSlot;
    args.linkSlot = &linkSlot;
}

} // namespace FX
