/*
 * Frames a dialog around a task: a header with title, description and picture, a content frame for
 * the caller's controls, and a row of buttons. The constructor settles on one of five styles and
 * builds the header and content frame; buildPage comes after it and needs those frames in place.
 * Accept and Cancel close the dialog at once when isIdle says so. Otherwise the dialog turns busy,
 * disables its buttons and asks again from an idle chore until the work is over, then closes in
 * the way first asked for. busy_, pendingAccept_ and idleCheckPending_ carry that state between
 * the steps.
 */
#include "appframe/operation_dialog.h"

#include "appframe/app.h"
#include "appframe/dialog_texts.h"
#include "appframe/gradient_frame.h"
#include "appframe/style_button.h"
#include "platform/toolkit/fxdialogs.h"
#include "richtext/text_view.h"

namespace FX {

FXDEFMAP(FXKOperationDialog)
FXKOperationDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXKOperationDialog::ID_ACCEPT_BUTTON, FXKOperationDialog::onCmdAccept),
    FXMAPFUNC(SEL_COMMAND, FXKOperationDialog::ID_CANCEL_BUTTON, FXKOperationDialog::onCmdCancel),
    FXMAPFUNC(SEL_COMMAND, FXKOperationDialog::ID_APPLY_BUTTON, FXKOperationDialog::onCmdApply),
    FXMAPFUNC(SEL_CHORE, FXKOperationDialog::ID_IDLE_CHECK, FXKOperationDialog::onChoreIdle),
    FXMAPFUNC(SEL_COMMAND, FXKOperationDialog::ID_EXTRA_VALUE, FXKOperationDialog::onCmdExtraValue),
};
FXIMPLEMENT(FXKOperationDialog, FXDialogBox, FXKOperationDialogMap, ARRAYNUMBER(FXKOperationDialogMap))

namespace {

// Text views of the headers: no scroll bars.
constexpr FXuint kNoScrollers = HSCROLLER_NEVER | VSCROLLER_NEVER;

// Chores are added and removed through this class, so callers pass over them when the cast gives
// null.
FXKelvaneApp* kelvaneApp(FXApp* app) { return dynamic_cast<FXKelvaneApp*>(app); }

} // namespace

bool applicationHasHelp(FXApp*) { return false; }

// Breaks the title into lines when it is wider than its label. Words go on a line as long as they
// fit: with room for "Remove all" but not for "Remove all files", the result is "Remove all", a
// newline and "files". Newlines already in the text are kept.
void wrapDialogTitle(FXKOperationDialog* dialog) {
    FXLabel* label = dialog ? dialog->getTitleLabel() : nullptr;
    // A label without a window id is not created yet, so the dialog must be created before its
    // title can be wrapped.
    if (!label || !label->getFont() || !label->id())
        return;
    // Laid out at its own width, the label gets the room there is.
    dialog->resize(dialog->getDefaultWidth(), dialog->getDefaultHeight());
    const FXint room = label->getWidth() - label->getPadLeft() - label->getPadRight();
    FXFont* font = label->getFont();
    const FXString text = label->getText();
    if (room <= 0 || font->getTextWidth(text) <= room)
        return;
    FXString wrapped, line;
    // The end itself is visited when the text ends in a space or newline, which gives a last empty
    // word. Two spaces in a row also give an empty word, and joining it puts the second space
    // back. The position moves past the separator in each round, so the loop ends.
    for (FXint at = 0; at <= text.length();) {
        FXint end = at;
        while (end < text.length() && text[end] != ' ' && text[end] != '\n')
            ++end;
        const FXString word = text.mid(at, end - at);
        // An empty line takes its word unmeasured, so a single word wider than the room stands
        // alone and uncut, with no empty line before it.
        if (!line.empty() && font->getTextWidth(line + " " + word) > room) {
            wrapped += line + "\n";
            line = word;
        } else {
            line = line.empty() ? word : line + " " + word;
        }
        if (end < text.length() && text[end] == '\n') {
            wrapped += line + "\n";
            line = FXString::null;
        }
        at = end + 1;
    }
    wrapped += line;
    // The label's text holds no hot-key mark: its "&" are letters.
    label->setText(wrapped.substitute("&", "&&"));
    // The added lines need more height, so the dialog is sized a second time.
    dialog->resize(dialog->getDefaultWidth(), dialog->getDefaultHeight());
}

// The white theme settles on style 3. Otherwise a dialog opened from inside a style 3 dialog, at
// whatever depth, gets style 3 as well, and the rest get style 1. Styles 2, 4 and 5 are never
// chosen here and have to be asked for. With no owner the application's single instance supplies
// the theme.
FXint FXKOperationDialog::chooseStyle(FXWindow* owner) {
    FXApp* app = owner ? owner->getApp() : FXApp::instance();
    if (FXTheme::of(app).getKind() == TK_THEME_WHITE)
        return 3;
    // The owner, then each window above it (owners of top windows, parents
    // of the rest).
    for (FXWindow* w = owner; w; w = w->getOwner() ? w->getOwner() : w->getParent()) {
        auto* dialog = dynamic_cast<FXKOperationDialog*>(w);
        if (dialog && dialog->getStyle() == 3)
            return 3;
    }
    return 1;
}

// The toolkit gets the options without this class's own bits, while options_ keeps them all,
// because buildWhitePage looks there for the border.
FXKOperationDialog::FXKOperationDialog(FXWindow* owner, const FXWString& title, const FXWString& text,
                                       FXIcon* icon, FXuint options, FXint style, FXuint extra)
    : FXDialogBox(owner, title.toUTF8(), options & ~OPERATIONDIALOG_OWN_OPTIONS, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                  0),
      options_(options),
      extraValue_(extra) {
    // A number outside 1 to 5, such as 0, means a choice by theme and owner. The style must be
    // final before anything is built, as buildPage and getMinimalWidth branch on it too.
    style_ = (style >= 1 && style <= 5) ? style : chooseStyle(owner);
    switch (style_) {
    case 1:
        buildBanner(text, icon);
        break;
    case 2:
        buildPictureBanner(text, icon);
        break;
    case 3:
        buildWhitePage(text, icon, false);
        break;
    case 4:
        buildWhitePage(text, icon, true);
        break;
    default:
        buildPlainPage();
        break;
    }
}

FXKOperationDialog::~FXKOperationDialog() {
    forgetTitleFont(this);
    // A chore left behind would send its message to a deleted dialog. After destroy the flag is
    // already clear and there is nothing to remove.
    if (idleCheckPending_)
        if (FXKelvaneApp* app = kelvaneApp(getApp()))
            app->removeChore(this, ID_IDLE_CHECK);
}

// Style 1: a gradient banner with the title, an empty text view and the
// picture at the right; the content frame under it on the dialog's
// background.
void FXKOperationDialog::buildBanner(const FXWString& text, FXIcon* icon) {
    FXApp* app = getApp();
    // Without icon and text there is no banner, and headerFrame_, titleLabel_ and descriptionView_
    // are not set here. Code that uses them has to allow for that, as wrapDialogTitle does for the
    // label.
    if (icon || !text.empty()) {
        auto* banner =
            new FXKGradientFrame(this, LAYOUT_FILL_X | GRADIENTFRAME_GRADIENT, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
        banner->setGradientColor(getStockColorValue(app, FXKelvaneApp::COLOR_BANNERGRADIENT1));
        banner->setBackColor(getStockColorValue(app, FXKelvaneApp::COLOR_BANNERGRADIENT2));
        headerFrame_ = banner;
        auto* row = new FXHorizontalFrame(banner, LAYOUT_FILL_X, 0, 0, 0, 0, 5, 5, 5, 5);
        setTransparent(row);
        row->setBackColor(banner->getBackColor());
        auto* column = new FXVerticalFrame(row, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4);
        column->setBackColor(banner->getBackColor());
        titleLabel_ = new FXLabel(column, toFoxLabel(text), nullptr, LAYOUT_CENTER_Y, 0, 0, 0, 0, 2, 2, 2, 2);
        if (FXFont* bold = getStockFont(app, 1))
            titleLabel_->setFont(bold);
        titleLabel_->setTextColor(getStockColorValue(app, FXKelvaneApp::COLOR_BANNERTITLE));
        titleLabel_->setBackColor(banner->getBackColor());
        descriptionView_ = new FXKTextView(column, nullptr, 0,
                                           TEXTVIEW_LAYOUT_OPTION | kNoScrollers | TEXTVIEW_PARENT_BACKCOLOR |
                                               LAYOUT_FILL_X);
        descriptionView_->setTextColor(FXColorHandle::stock(FXKelvaneApp::COLOR_BANNERTEXT));
        auto* picture =
            new FXLabel(row, FXString::null, icon, ICON_AFTER_TEXT | LAYOUT_CENTER_Y, 0, 0, 0, 0, 2, 2, 2, 2);
        picture->setBackColor(banner->getBackColor());
    }
    // buildPage finds the page as the parent of contentFrame_ and places the buttons beside it, so
    // the content frame must stay exactly one level below a direct child of the dialog. Style 2
    // keeps the same nesting.
    auto* page = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4);
    contentFrame_ = new FXVerticalFrame(page, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 10, 10, 10, 0, 4, 4);
}

// Style 2: the picture over the full width, the title under it.
void FXKOperationDialog::buildPictureBanner(const FXWString& text, FXIcon* icon) {
    // The header is left out under the same condition as in style 1, but here no description view
    // is made in either case.
    if (icon || !text.empty()) {
        new FXLabel(this, FXString::null, icon, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
        headerFrame_ = new FXVerticalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        titleLabel_ = new FXLabel(headerFrame_, toFoxLabel(text), nullptr,
                                  JUSTIFY_LEFT | LAYOUT_FILL_X | LAYOUT_CENTER_Y, 0, 0, 0, 0, 10, 10, 20, 10);
    }
    auto* page = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4);
    contentFrame_ = new FXVerticalFrame(page, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 10, 10, 10, 0, 4, 4);
}

FXFont* FXKOperationDialog::takeHeaderFont() { return takeHeaderTitleFont(this); }

// Styles 3 and 4: a white header (picture, title, description) over a white
// page. Style 4 keeps the picture in a column of its own at the left, with
// the content frame under the description.
void FXKOperationDialog::buildWhitePage(const FXWString& text, FXIcon* icon, bool pictureColumn) {
    FXToolkitApp* tapp = FXToolkitApp::of(getApp());
    // Font and colour can both be missing, as a null pointer and as -1; the title then keeps what
    // the label has by itself.
    FXFont* font = takeHeaderFont();
    FXint colour = tapp ? tapp->registerStockColor("kelvblue", false) : -1;
    setBackColor(kDialogWhite);

    auto* header = new FXVerticalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, 10, 10, 10, 0, 0, 4);
    header->setBackColor(kDialogWhite);
    headerFrame_ = header;
    auto* row =
        new FXHorizontalFrame(header, pictureColumn ? LAYOUT_FILL_X : (LAYOUT_FILL_X | LAYOUT_CENTER_Y), 0, 0,
                              0, 0, 0, 0, 0, 0, 5, 4);
    row->setBackColor(kDialogWhite);
    // Style 4 makes the label even without an icon, since the picture column is part of its
    // layout.
    if (icon || pictureColumn) {
        auto* picture = new FXLabel(row, FXString::null, icon, pictureColumn ? 0 : LAYOUT_CENTER_Y, 0, 0, 0,
                                    0, 2, 2, 2, 2);
        picture->setBackColor(kDialogWhite);
    }
    auto* column = new FXVerticalFrame(row, pictureColumn ? LAYOUT_FILL_X : (LAYOUT_FILL_X | LAYOUT_CENTER_Y),
                                       0, 0, 0, 0, 0, 0, 0, 0, 0, 4);
    column->setBackColor(kDialogWhite);
    titleLabel_ =
        new FXLabel(column, toFoxLabel(text), nullptr, JUSTIFY_LEFT | LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2);
    titleLabel_->setBackColor(kDialogWhite);
    if (font)
        titleLabel_->setFont(font);
    if (colour >= 0)
        titleLabel_->setTextColor(getStockColorValue(getApp(), colour));
    descriptionView_ =
        new FXKTextView(column, nullptr, 0, TEXTVIEW_PARENT_BACKCOLOR | kNoScrollers | LAYOUT_FILL_X);
    if (!pictureColumn)
        descriptionView_->setMargins(0, 0, 0, 0);

    // The line around the content is drawn unless the option turns it off.
    FXuint contentOptions = LAYOUT_FILL_X | LAYOUT_FILL_Y;
    if (!(options_ & OPERATIONDIALOG_NO_CONTENT_BORDER))
        contentOptions |= FRAME_LINE;
    // Style 4 puts the content inside the header, in the column of title and description.
    // pageFrame_ therefore starts empty, and buildPage fills it with the button bar.
    if (pictureColumn) {
        contentFrame_ = new FXVerticalFrame(column, contentOptions, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        contentFrame_->setBackColor(kDialogWhite);
        pageFrame_ = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        pageFrame_->setBackColor(kDialogWhite);
        return;
    }
    pageFrame_ = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    pageFrame_->setBackColor(kDialogWhite);
    // The padding of 10 belongs to this inner frame, so that the button bar, which buildPage adds
    // to pageFrame_, still spans the full width.
    auto* inner =
        new FXVerticalFrame(pageFrame_, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 10, 10, 10, 10, 0, 0);
    inner->setBackColor(kDialogWhite);
    contentFrame_ = new FXVerticalFrame(inner, contentOptions, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    contentFrame_->setBackColor(kDialogWhite);
}

// Style 5: one white frame that is page and content frame at once.
void FXKOperationDialog::buildPlainPage() {
    takeHeaderFont();
    setBackColor(kDialogWhite);
    pageFrame_ = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    pageFrame_->setBackColor(kDialogWhite);
    // With one frame for both, buildPage adds its separator and button bar among the caller's own
    // controls, after those made before the call.
    contentFrame_ = pageFrame_;
}

// The two families of styles take different buttons: besides help, styles 1 and 2 know OK, Cancel
// and Apply, the others OK, Cancel, No and Yes. A bit the style does not know is ignored without
// notice.
void FXKOperationDialog::buildPage(FXuint buttons, FXuint defaults) {
    FXApp* app = getApp();
    // The bit alone is not enough: the application must have help too, or neither picture nor
    // button is made.
    bool help = (buttons & BUTTON_HELP) && applicationHasHelp(app);
    FXIcon* helpPicture = help ? builtinIcon(app, "fox_help_ico_res") : nullptr;
    if (style_ <= 2) {
        FXWindow* page = contentFrame_->getParent();
        if (auto* parent = dynamic_cast<FXPacker*>(page))
            parent->setPadBottom(0);
        // The page fills the dialog, and a packer gives a filling child all
        // the room that is left: the button row and its separator are laid
        // out first, from the bottom, so that the page never takes theirs.
        auto* row =
            new FXHorizontalFrame(this, LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X | LAYOUT_BOTTOM | LAYOUT_RIGHT, 0,
                                  0, 0, 0, 0, 0, 0, 0, 4, 4);
        // Reparenting to the same parent moves the row in front of the page among the children,
        // and the packer lays children out in that order.
        row->reparent(this, page);
        // Made after the row and also put before the page, the separator comes second: the row at
        // the bottom, the separator on top of it, the page in what is left.
        if (buttons & BUTTON_SEPARATOR) {
            auto* separator = new FXFrame(
                this, LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X | FRAME_RAISED | LAYOUT_FIX_HEIGHT, 0, 0, 0, 1);
            separator->reparent(this, page);
        }
        // In a dialog that can shrink, the drag corner sits in the button row and the button frame
        // gives up its right padding of 10 for it.
        bool corner = (getDecorations() & DECOR_SHRINKABLE) != 0;
        if (corner)
            new FXDragCorner(row);
        auto* right = new FXHorizontalFrame(row, LAYOUT_BOTTOM | LAYOUT_RIGHT, 0, 0, 0, 0, 0, 0, 0, 10, 4, 4);
        buttonFrame_ = new FXHorizontalFrame(right, LAYOUT_FILL_X | LAYOUT_BOTTOM | LAYOUT_RIGHT, 0, 0, 0, 0,
                                             0, corner ? 0 : 10, 10, 0, 4, 4);
        if (help)
            helpButton_ =
                new FXButton(row, dialogLabel(314), helpPicture, this, ID_HELP,
                             BUTTON_NORMAL | LAYOUT_CENTER_Y | ICON_BEFORE_TEXT, 0, 0, 0, 0, 10, 20, 2, 2);
        // Every button may become the default; the bit in the defaults only marks which one starts
        // as it.
        auto initial = [&](FXuint bit) -> FXuint {
            return (defaults & bit) ? (BUTTON_INITIAL | BUTTON_DEFAULT) : BUTTON_DEFAULT;
        };
        // OK is marked as the initial button here whatever the defaults say.
        if (buttons & BUTTON_OK)
            acceptButton_ =
                new FXButton(buttonFrame_, dialogLabel(326), nullptr, this, ID_ACCEPT_BUTTON,
                             BUTTON_NORMAL | BUTTON_INITIAL | BUTTON_DEFAULT, 0, 0, 0, 0, 20, 20, 2, 2);
        if (buttons & BUTTON_CANCEL)
            cancelButton_ = new FXButton(buttonFrame_, dialogLabel(280), nullptr, this, ID_CANCEL_BUTTON,
                                         BUTTON_NORMAL | initial(BUTTON_CANCEL), 0, 0, 0, 0, 20, 20, 2, 2);
        if (buttons & BUTTON_APPLY) {
            applyButton_ = new FXButton(buttonFrame_, dialogLabel(274), nullptr, this, ID_APPLY_BUTTON,
                                        BUTTON_NORMAL | initial(BUTTON_APPLY), 0, 0, 0, 0, 20, 20, 2, 2);
            // Apply starts disabled and has to be turned on through enableApply once there is
            // something to apply.
            applyButton_->disable();
        }
        return;
    }
    if (buttons & BUTTON_SEPARATOR)
        new FXFrame(pageFrame_, LAYOUT_FILL_X | FRAME_RAISED | LAYOUT_FIX_HEIGHT, 0, 0, 0, 1);
    auto* bar =
        new FXHorizontalFrame(pageFrame_, LAYOUT_FILL_X | LAYOUT_BOTTOM, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    bar->setBackColor(kDialogButtonBar);
    auto initial = [&](FXuint bit) -> FXuint {
        return (defaults & bit) ? (BUTTON_INITIAL | BUTTON_DEFAULT) : BUTTON_DEFAULT;
    };
    if (help)
        helpButton_ =
            new FXButton(bar, FXString::null, helpPicture, this, ID_HELP,
                         BUTTON_NORMAL | LAYOUT_CENTER_Y | initial(BUTTON_HELP), 0, 0, 0, 0, 10, 0, 0, 0);
    // This frame and the help button are both children of the bar, and getMinimalWidth counts on
    // that.
    buttonFrame_ = new FXHorizontalFrame(bar, PACK_UNIFORM_WIDTH | LAYOUT_RIGHT | LAYOUT_CENTER_Y, 0, 0, 0, 0,
                                         0, 10, 8, 8, 5, 0);
    buttonFrame_->setBackColor(kDialogButtonBar);
    const FXuint styleButton = FRAME_RAISED | FRAME_THICK | LAYOUT_CENTER_Y;
    // The buttons stand from left to right in the order they are made, so No comes before Yes.
    if (buttons & BUTTON_OK)
        acceptButton_ = new FXKStyleButton(buttonFrame_, dialogLabel(326), nullptr, this, ID_ACCEPT_BUTTON,
                                           styleButton | initial(BUTTON_OK));
    if (buttons & BUTTON_CANCEL)
        cancelButton_ = new FXKStyleButton(buttonFrame_, dialogLabel(280), nullptr, this, ID_CANCEL_BUTTON,
                                           styleButton | initial(BUTTON_CANCEL));
    // No and Yes reuse the ids and members of Cancel and OK: No runs onCmdCancel, Yes runs
    // onCmdAccept. A request should take one of each pair, because with both the member keeps only
    // the later button, and enableCancel or enableAccept would not reach the other one.
    if (buttons & BUTTON_NO)
        cancelButton_ = new FXKStyleButton(buttonFrame_, dialogLabel(323), nullptr, this, ID_CANCEL_BUTTON,
                                           styleButton | initial(BUTTON_NO));
    if (buttons & BUTTON_YES)
        acceptButton_ = new FXKStyleButton(buttonFrame_, dialogLabel(361), nullptr, this, ID_ACCEPT_BUTTON,
                                           styleButton | initial(BUTTON_YES));
}

// Does nothing when no such button was made, and so do the two below, which lets enterBusy call
// all three for each style.
void FXKOperationDialog::enableAccept(bool on) {
    if (acceptButton_)
        on ? acceptButton_->enable() : acceptButton_->disable();
}

void FXKOperationDialog::enableCancel(bool on) {
    if (cancelButton_)
        on ? cancelButton_->enable() : cancelButton_->disable();
}

void FXKOperationDialog::enableApply(bool on) {
    if (applyButton_)
        on ? applyButton_->enable() : applyButton_->disable();
}

// The check must not run once the windows are gone. Clearing the flag tells the destructor that
// the chore is already removed.
void FXKOperationDialog::destroy() {
    if (idleCheckPending_) {
        if (FXKelvaneApp* app = kelvaneApp(getApp()))
            app->removeChore(this, ID_IDLE_CHECK);
        idleCheckPending_ = false;
    }
    FXDialogBox::destroy();
}

// The width the buttons need, so that narrow content cannot squeeze them. In styles 3 to 5 the
// help button's parent is the whole bar, which already holds buttonFrame_, so one or the other is
// added and never both. The result does not fall below kMinimalWidth, even before buildPage has
// made a button.
FXint FXKOperationDialog::getMinimalWidth() {
    FXint w = 0;
    if (style_ <= 2) {
        if (buttonFrame_)
            w = buttonFrame_->getDefaultWidth();
    } else {
        FXint margins[4];
        getThemeFrameMargins(this, margins);
        w = margins[0] + margins[1];
        if (helpButton_)
            w += helpButton_->getParent()->getDefaultWidth();
        else if (buttonFrame_)
            w += buttonFrame_->getDefaultWidth();
    }
    return w < kMinimalWidth ? kMinimalWidth : w;
}

FXint FXKOperationDialog::getDefaultWidth() {
    FXint w = FXTopWindow::getDefaultWidth();
    FXint m = getMinimalWidth();
    return w > m ? w : m;
}

// Starts the wait for work that is still running. While busy_ is set, further accept and cancel
// commands have no effect, so the first one decides through pendingAccept_. The wait cursor begun
// here is ended in onChoreIdle.
void FXKOperationDialog::enterBusy(bool accept) {
    busy_ = true;
    getApp()->beginWaitCursor();
    enableAccept(false);
    enableCancel(false);
    enableApply(false);
    pendingAccept_ = accept;
    scheduleIdleCheck();
}

void FXKOperationDialog::scheduleIdleCheck() {
    FXKelvaneApp* app = kelvaneApp(getApp());
    if (!app)
        return;
    // One request stands for one check; onChoreIdle comes back here for the next as long as the
    // work goes on.
    idleCheckPending_ = app->addChore(this, ID_IDLE_CHECK, nullptr, nullptr, true);
}

long FXKOperationDialog::onCmdAccept(FXObject* sender, FXSelector sel, void* ptr) {
    // When canAccept refuses, the dialog stays open as it is, and the command still counts as
    // handled.
    if (busy_ || !canAccept())
        return 1;
    // With nothing running the base class can close the dialog at once; otherwise closing is put
    // off until onChoreIdle.
    if (isIdle())
        return FXDialogBox::onCmdAccept(sender, sel, ptr);
    enterBusy(true);
    return 1;
}

long FXKOperationDialog::onCmdCancel(FXObject* sender, FXSelector sel, void* ptr) {
    if (busy_ || !canCancel())
        return 1;
    if (isIdle())
        return FXDialogBox::onCmdCancel(sender, sel, ptr);
    enterBusy(false);
    return 1;
}

long FXKOperationDialog::onCmdApply(FXObject*, FXSelector, void*) {
    // True from canExtra disables Apply until enableApply turns it on again; false leaves it
    // enabled for another try.
    if (canExtra())
        enableApply(false);
    return 1;
}

long FXKOperationDialog::onChoreIdle(FXObject*, FXSelector, void*) {
    // This call has used up the chore; scheduleIdleCheck sets the flag again if it adds another.
    idleCheckPending_ = false;
    if (!isIdle()) {
        scheduleIdleCheck();
        return 1;
    }
    busy_ = false;
    // The base handlers are named directly, because the handlers above would ask canAccept or
    // canCancel a second time after the choice was already let through. The dialog is still used
    // after them to end the wait cursor, so closing it must not delete it on the spot.
    if (pendingAccept_)
        FXDialogBox::onCmdAccept(this, FXSEL(SEL_COMMAND, ID_ACCEPT), nullptr);
    else
        FXDialogBox::onCmdCancel(this, FXSEL(SEL_COMMAND, ID_CANCEL), nullptr);
    getApp()->endWaitCursor();
    return 1;
}

// The number given to the constructor travels as the handler's return value. A sender therefore
// gets 0 both for a value of 0 and where no handler took the message.
long FXKOperationDialog::onCmdExtraValue(FXObject*, FXSelector, void*) { return long(extraValue_); }

} // namespace FX
