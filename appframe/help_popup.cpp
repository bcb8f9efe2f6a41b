/*
 * Sizes a pop-up to fit the help text in its child view and places it above a given point. The
 * view sends its left-button messages here with ID_TEXT, so clicks on the text and elsewhere reach
 * the same pair of handlers. A press sets FLAG_PRESSED, and the release that follows clears it and
 * unposts the pop-up.
 */
#include "appframe/help_popup.h"

#include "richtext/text_view.h"

namespace FX {

FXDEFMAP(FXKHelpPopup)
FXKHelpPopupMap[] = {
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, FXKHelpPopup::ID_TEXT, FXKHelpPopup::onButtonPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, FXKHelpPopup::ID_TEXT, FXKHelpPopup::onButtonRelease),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FXKHelpPopup::onButtonPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, FXKHelpPopup::onButtonRelease),
    FXMAPFUNC(SEL_MIDDLEBUTTONPRESS, 0, FXKHelpPopup::onButtonPress),
    FXMAPFUNC(SEL_MIDDLEBUTTONRELEASE, 0, FXKHelpPopup::onButtonRelease),
    FXMAPFUNC(SEL_RIGHTBUTTONPRESS, 0, FXKHelpPopup::onButtonPress),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, 0, FXKHelpPopup::onButtonRelease),
};
FXIMPLEMENT(FXKHelpPopup, FXPopup, FXKHelpPopupMap, ARRAYNUMBER(FXKHelpPopupMap))

FXKHelpPopup::FXKHelpPopup(FXWindow* owner) : FXPopup(owner, FRAME_RAISED | FRAME_SUNKEN) {
    view_ = new FXKTextView(this, this, ID_TEXT, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    view_->setBackColor(FXColorHandle::stock(6)); // the tip colours
    view_->setTextColor(FXColorHandle::stock(7));
}

FXKHelpPopup::~FXKHelpPopup() { FXComposite::destroy(); }

void FXKHelpPopup::setText(const FXWString& markup) { view_->setText(markup); }

// Measuring can change the view: a text wider than kMaxWidth is wrapped by resizing the view, then
// its content width is taken. A natural width of 480 whose longest wrapped line is 287 gives 287
// plus both borders.
FXint FXKHelpPopup::getDefaultWidth() {
    FXint w = view_->getDefaultWidth();
    if (w > kMaxWidth) {
        view_->resize(kMaxWidth, view_->getHeightForWidth(kMaxWidth));
        w = view_->getContentWidth();
    }
    return w + 2 * border;
}

FXint FXKHelpPopup::heightForWidth(FXint width) {
    return view_->getHeightForWidth(width - 2 * border) + 2 * border;
}

FXint FXKHelpPopup::getDefaultHeight() { return heightForWidth(getDefaultWidth()); }

void FXKHelpPopup::popupAt(FXWindow* grab, FXint x, FXint y) {
    FXint w = getDefaultWidth();
    FXint h = heightForWidth(w);
    // With y = 400 and h = 60 the top lands at 330 and the bottom at 390.
    FXPopup::popup(grab, x - kOffset, y - kOffset - h, w, h);
}

long FXKHelpPopup::onButtonPress(FXObject* sender, FXSelector sel, void* ptr) {
    flags |= FLAG_PRESSED;
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    if (contains(event->root_x, event->root_y))
        return 0; // the text handles its own presses (links)
    return FXPopup::onButtonPress(sender, sel, ptr);
}

long FXKHelpPopup::onButtonRelease(FXObject*, FXSelector, void*) {
    // A release without a press seen here, such as that of the click that opened the pop-up, must
    // not close it.
    if (!(flags & FLAG_PRESSED))
        return 0;
    flags &= ~FLAG_PRESSED;
    handle(this, FXSEL(SEL_COMMAND, TK_ID_UNPOST), nullptr);
    return 1;
}

} // namespace FX
