/*
 * Shows an error in a modal window and answers whether the program goes on. showErrorDialog
 * creates the window, runs it and deletes it, and the value a handler passes to stopModal comes
 * back from execute to decide the answer. Both texts are rendered once in the constructor, so what
 * is copied later is the stored string that also fills the details pane. The text wraps, so the
 * width is settled first and the height is computed from it.
 */
#include "appframe/error_dialog.h"

#include <algorithm>

#include "appframe/app.h"
#include "appframe/dialog_texts.h"
#include "appframe/message_box.h"
#include "platform/toolkit/fxdialogs.h"
#include "richtext/text_view.h"
#include "runtime/format/error_format.h"
#include "runtime/format/message_format.h"

namespace FX {

// ID_IGNORE has no entry because it equals ID_ACCEPT: the base dialog box handles it and ends the
// modal run.
FXDEFMAP(FXKErrorDialog)
FXKErrorDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXKErrorDialog::ID_DETAILS, FXKErrorDialog::onCmdDetails),
    FXMAPFUNC(SEL_COMMAND, FXKErrorDialog::ID_COPY, FXKErrorDialog::onCmdCopy),
    FXMAPFUNC(SEL_COMMAND, FXKErrorDialog::ID_QUIT, FXKErrorDialog::onCmdQuit),
    FXMAPFUNC(SEL_CLIPBOARD_REQUEST, 0, FXKErrorDialog::onClipboardRequest),
    FXMAPFUNC(TK_SEL_CONFIGURE, 0, FXKErrorDialog::onConfigure),
};
FXIMPLEMENT(FXKErrorDialog, FXDialogBox, FXKErrorDialogMap, ARRAYNUMBER(FXKErrorDialogMap))

namespace {

constexpr unsigned kAdviceMessage = 905;

// The message in bold, an empty line, then the advice (markup of the
// message table, or the error's own advice escaped).
FXWString summaryOf(const Common::Error& error) {
    Processor::String message, advice;
    FXuint code = Processor::GetErrorText(error, message, advice);
    FXWString details = advice.isEmpty() ? dialogText(kAdviceMessage) : escapeMarkup(FXWString(advice));
    // The code carries two numbers, one in each half: 0x00020005 is passed on as 2 and 5.
    return formatMessageLine(1, code >> 16, code & 0xFFFF, FXWString(message), details);
}

// The runtime's full rendering of the error, as plain text.
FXWString detailsOf(const Common::Error& error) {
    Processor::String text;
    Processor::FormatMessageWithArg(text, Processor::String(u"{0}"), Processor::Variant(error));
    return FXWString(text);
}

} // namespace

bool showErrorDialog(const Common::Error& error, FXApp* app) {
    FXWindow* owner = getMainWindow(app, 1);
    FXKErrorDialog* dialog = new FXKErrorDialog(owner, error, DECOR_TITLE | DECOR_CLOSE | DECOR_BORDER);
    dialog->create();
    FXuint result = dialog->execute(TK_PLACEMENT_SCREEN);
    delete dialog;
    // Ignoring the error or closing the window gives another value than ID_QUIT, so both mean that
    // the program goes on.
    return result != FXKErrorDialog::ID_QUIT;
}

bool errorDialogHook(FXKelvaneApp* app, const Common::Error& error) { return showErrorDialog(error, app); }

FXKErrorDialog::FXKErrorDialog(FXWindow* owner, const Common::Error& error, FXuint options)
    : FXDialogBox(owner, dialogText(464).toUTF8(), options, 0, 0, 0, 0, 4, 4, 10, 4, 0, 0), error_(error) {
    FXApp* app = getApp();
    // Makes the first getDefaultWidth call equalise the buttons before it measures the window.
    flags |= FLAG_RECALC;
    summaryText_ = summaryOf(error_);
    detailsText_ = detailsOf(error_);

    auto* frame = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* row = new FXHorizontalFrame(frame, LAYOUT_FILL_X, 0, 0, 0, 0, DEFAULT_SPACING, DEFAULT_SPACING,
                                      DEFAULT_SPACING, DEFAULT_SPACING, 4, 4);
    new FXLabel(row, FXString::null,
                builtinIcon(app, "fox_stop_ico_res", TK_IMAGE_DEFAULT, FXRGBA(0, 0, 0, 255)),
                ICON_BEFORE_TEXT | LAYOUT_CENTER_Y, 0, 0, 0, 0, 2, 2, 15, 15);
    auto* summary = new FXKTextView(
        row, nullptr, 0, TEXTVIEW_PARENT_BACKCOLOR | VSCROLLER_NEVER | LAYOUT_FILL_X | LAYOUT_CENTER_Y);
    summary->setText(summaryText_);

    buttonRow_ =
        new FXHorizontalFrame(frame, PACK_UNIFORM_WIDTH | PACK_UNIFORM_HEIGHT | LAYOUT_FILL_X | LAYOUT_FILL_Y,
                              0, 0, 0, 0, 15, 15, 4, 4, 15, 4);
    const FXuint fixed = BUTTON_NORMAL | LAYOUT_FIX_WIDTH;
    new FXButton(buttonRow_, dialogLabel(332), nullptr, this, ID_QUIT, fixed, 0, 0, kButtonWidth, 0, 5, 5, 2,
                 2);
    detailsButton_ = new FXButton(buttonRow_, dialogText(1179).toUTF8() + " >>", nullptr, this, ID_DETAILS,
                                  fixed, 0, 0, kButtonWidth, 0, 5, 5, 2, 2);
    new FXHorizontalSeparator(buttonRow_, 0);
    auto* ignore = new FXButton(buttonRow_, dialogLabel(317), nullptr, this, ID_IGNORE,
                                fixed | LAYOUT_RIGHT | BUTTON_DEFAULT | BUTTON_INITIAL, 0, 0, kButtonWidth, 0,
                                5, 5, 2, 2);
    // Together with setInitial this lets the Enter key ignore the error; quitting takes a
    // deliberate choice.
    ignore->setDefault(TRUE);
    setInitial(ignore);

    detailsFrame_ = new FXVerticalFrame(this, FRAME_LINE | LAYOUT_FILL_X | LAYOUT_FIX_HEIGHT | LAYOUT_BOTTOM,
                                        0, 0, 200, 200);
    auto* toolbar = new FXHorizontalFrame(detailsFrame_, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    copyButton_ =
        new FXButton(toolbar, FXString::null, dialogIcon(app, "copy_details_16.png", TK_ICON_DEFAULT), this,
                     ID_COPY, BUTTON_TOOLBAR | FRAME_RAISED | LAYOUT_RIGHT, 0, 0, 0, 0, 6, 6, 6, 6);
    copyButton_->setTipText(dialogText(513).toUTF8());
    auto* details =
        new FXKTextView(detailsFrame_, nullptr, 0, TEXTVIEW_PARENT_BACKCOLOR | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // The rendering is plain text: shown escaped, copied as it is.
    details->setText(escapeMarkup(detailsText_));
    // Starts folded, so the first size leaves out the pane's fixed 200 pixels until onCmdDetails
    // shows it.
    detailsFrame_->hide();
}

FXKErrorDialog::~FXKErrorDialog() {}

// Measures first and sets widths second. A button's default width comes from its label and not
// from its current width, so repeated calls give the same result and the row can shrink again
// after a shorter label.
void FXKErrorDialog::equaliseButtons() {
    FXint widest = kButtonWidth;
    // The separator is left out of the measuring but still receives the common width below.
    for (FXWindow* child = buttonRow_->getFirst(); child; child = child->getNext())
        if (!child->isMemberOf(FXMETACLASS(FXSeparator)))
            widest = std::max(widest, child->getDefaultWidth());
    for (FXWindow* child = buttonRow_->getFirst(); child; child = child->getNext()) {
        child->setLayoutHints(child->getLayoutHints() | LAYOUT_FIX_WIDTH);
        child->setWidth(widest);
    }
    flags &= ~FLAG_RECALC;
}

FXint FXKErrorDialog::getDefaultWidth() {
    if (flags & FLAG_RECALC)
        equaliseButtons();
    // A natural width of 380 stays, 200 grows to 360 and 700 is cut to 420 so that the text wraps.
    // If the button row alone needs 450, the paddings of 4 on both sides make it 458, because
    // buttons cannot wrap.
    FXint w = FXTopWindow::getDefaultWidth();
    if (w > kWrapWidth)
        w = std::max<FXint>(kWrapWidth, buttonRow_->getDefaultWidth() + getPadLeft() + getPadRight());
    return std::max<FXint>(w, kMinimalWidth);
}

FXint FXKErrorDialog::getDefaultHeight() {
    // Uses the final width, since a narrower window needs more lines for the same text.
    return std::max<FXint>(heightForWidth(this, getDefaultWidth()), kMinimalHeight);
}

void FXKErrorDialog::layout() {
    // While this is set, onConfigure swallows size messages, so that resizing during the layout
    // does not start another one.
    inLayout_ = true;
    equaliseButtons();
    FXTopWindow::layout();
    flags &= ~FLAG_DIRTY;
    inLayout_ = false;
}

long FXKErrorDialog::onCmdDetails(FXObject*, FXSelector, void*) {
    // Read before the toggle, so it holds the new state for the arrows of the label below.
    bool show = !detailsFrame_->shown();
    show ? detailsFrame_->show() : detailsFrame_->hide();
    detailsButton_->setText(dialogText(1689).toUTF8() + (show ? " <<" : " >>"));
    // Keeps the width the user may have chosen and fits only the height to the folded or unfolded
    // content.
    resize(getWidth(), std::max<FXint>(heightForWidth(this, getWidth()), kMinimalHeight));
    return 1;
}

// Only claims the clipboard and names the two types on offer. The text itself is produced in
// onClipboardRequest when somebody pastes.
long FXKErrorDialog::onCmdCopy(FXObject*, FXSelector, void*) {
    if (!utf8Type)
        utf8Type = getApp()->registerDragType(utf8TypeName);
    FXDragType types[] = {stringType, utf8Type};
    return acquireClipboard(types, 2) ? 1 : 0;
}

long FXKErrorDialog::onCmdQuit(FXObject*, FXSelector, void*) {
    // ID_QUIT becomes the result of execute, which showErrorDialog compares with the same
    // constant.
    getApp()->stopModal(this, ID_QUIT);
    hide();
    return 1;
}

long FXKErrorDialog::onClipboardRequest(FXObject* sender, FXSelector sel, void* ptr) {
    // The base class goes first; a request it has answered must not be answered again.
    if (FXDialogBox::onClipboardRequest(sender, sel, ptr))
        return 1;
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    // The second test matters while the type is unregistered and still zero, when a zero target
    // would match it.
    if (event->target == utf8Type && utf8Type) {
        setDNDData(FROM_CLIPBOARD, utf8Type, detailsText_.toUTF8());
        return 1;
    }
    if (event->target == stringType) {
        // The clipboard's plain string type is Latin-1.
        std::string latin1;
        // U+00E9 becomes the byte E9, while U+20AC does not fit and becomes a question mark. A
        // character stored as a surrogate pair yields two question marks.
        for (char16_t unit : detailsText_.str())
            latin1 += unit <= 0xFF ? char(unit) : '?';
        setDNDData(FROM_CLIPBOARD, stringType, FXString(latin1.c_str(), FXint(latin1.size())));
        return 1;
    }
    return 0;
}

long FXKErrorDialog::onConfigure(FXObject* sender, FXSelector sel, void* ptr) {
    if (inLayout_)
        return 1;
    return FXDialogBox::onConfigure(sender, sel, ptr);
}

} // namespace FX
