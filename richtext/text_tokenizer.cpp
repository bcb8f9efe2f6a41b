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
FXuint FXKTextLayout::splitTag(const char16_t*, FXint, FXKTextFormatArgs&) { return kActionUnknown; }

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
        position = text_.length();
    FXKTextStyleState& stored = styleChanges_[position];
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
void FXKTextLayout::addRun(FXKTextRun& run, StyleCursor&) { runs_.push_back(run); }

FXKTextFormat* FXKTextLayout::lookupOpenTag(const char* name) {
    FXKTextFormat* f = FXKTextTagTable::find(FXWString::fromUTF8(name ? name : ""));
    if (!f) {
        text_ += u'<';
        text_ += FXWString::fromUTF8(name ? name : "");
        text_ += u'>';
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
    args.style = &currentStyle_;
    args.node = &currentNode_;
    args.position = text_.length();
    args.anchorSlot = &anchorSlot_;
    args.linkSlot = &linkSlot_;
}

} // namespace FX
