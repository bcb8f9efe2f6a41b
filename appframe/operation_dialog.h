// FXKOperationDialog: the base of the modal dialogs that ask for an input
// or a confirmation. It builds a header (title, optional picture) and a page
// with a content frame in one of five looks, and, once the derived dialog
// has filled the content frame, a row of standard buttons (buildPage).
//
// Styles: 1 gradient banner, 2 picture banner, 3 white page with the picture
// beside the title, 4 white page with a picture column, 5 plain white page.
// Style 0 chooses: 3 under the white theme or inside a style-3 operation
// dialog (as owner or further up), else 1.
//
// OK/Yes (id 70), Cancel/No (id 69) and Apply (id 71) first ask the veto
// operations canAccept, canCancel and canExtra. While isIdle answers false,
// OK and Cancel put the dialog in its busy state: the buttons are disabled,
// the wait cursor shows, and a chore checks again on every pass of the loop
// until the work is done; then the dialog closes with the pressed button's
// result.
#pragma once

#include <fox-1.6/fx.h>

#include "platform/toolkit/toolkit.h"

namespace FX {

class FXKTextView;

// The dialog's own option bit (never handed to FOX): the content frame of
// styles 3 and 4 has no line border.
enum : FXuint {
    OPERATIONDIALOG_NO_CONTENT_BORDER = 0x10000000,
    // Every option bit that the operation dialogs keep for themselves.
    OPERATIONDIALOG_OWN_OPTIONS = 0xF0000000,
};

class FXKOperationDialog : public FXDialogBox, public FXToolkitWindow {
    FXDECLARE(FXKOperationDialog)
public:
    // Message ids of the dialog. OK/Yes and Cancel/No send the toolkit
    // dialog's accept and cancel commands (Escape sends cancel too).
    enum {
        ID_EXTRA_VALUE = 32, // SEL_COMMAND: answers the extra value
        ID_HELP = 62,
        ID_CANCEL_BUTTON = FXDialogBox::ID_CANCEL,
        ID_ACCEPT_BUTTON = FXDialogBox::ID_ACCEPT,
        ID_APPLY_BUTTON = 71,
        ID_IDLE_CHECK = 72, // SEL_CHORE: the busy state's check
        ID_DIALOG_LAST = 73 // derived dialogs number their own from here
    };
    // Buttons of buildPage.
    enum : FXuint {
        BUTTON_OK = 0x01,
        BUTTON_CANCEL = 0x02,
        BUTTON_APPLY = 0x04, // styles 1 and 2
        BUTTON_HELP = 0x08,  // only when the application has help
        BUTTON_YES = 0x10,   // styles 3 to 5
        BUTTON_NO = 0x20,    // styles 3 to 5
        BUTTON_SEPARATOR = 0x40
    };
    enum {
        kMinimalWidth = 350
    };

    // `title` the window title, `text` the header title, `options` the
    // dialog box options (decorations) with the dialog's own bits, `style`
    // 0 to 5, `extra` the value answered to ID_EXTRA_VALUE.
    FXKOperationDialog(FXWindow* owner, const FXWString& title, const FXWString& text, FXIcon* icon,
                       FXuint options, FXint style = 0, FXuint extra = 0);
    ~FXKOperationDialog() override;

    // Builds the separator and the button row: `buttons` by bit, `defaults`
    // the button that starts as the default one. Called once, after the
    // content frame is filled.
    void buildPage(FXuint buttons, FXuint defaults);

    FXComposite* getContentFrame() const { return contentFrame_; }
    FXComposite* getButtonFrame() const { return buttonFrame_; }
    FXComposite* getHeaderFrame() const { return headerFrame_; }
    FXComposite* getPageFrame() const { return pageFrame_; }
    FXLabel* getTitleLabel() const { return titleLabel_; }
    FXKTextView* getDescriptionView() const { return descriptionView_; }
    FXButton* getAcceptButton() const { return acceptButton_; }
    FXButton* getCancelButton() const { return cancelButton_; }
    FXButton* getApplyButton() const { return applyButton_; }
    FXButton* getHelpButton() const { return helpButton_; }
    bool isBusy() const { return busy_; }

    void enableAccept(bool on);
    void enableCancel(bool on);
    void enableApply(bool on);

    // ---- the dialog's own operations
    virtual FXint getStyle() const { return style_; }
    // The options word, the dialog's own bits included.
    virtual FXuint getOptions() const { return options_; }
    virtual bool canAccept() { return true; }
    virtual bool canCancel() { return true; }
    virtual bool canExtra() { return true; }
    virtual bool isIdle() { return true; }

    void destroy() override;
    virtual FXint getMinimalWidth();
    FXint getDefaultWidth() override;

    long onCmdAccept(FXObject*, FXSelector, void*);
    long onCmdCancel(FXObject*, FXSelector, void*);
    long onCmdApply(FXObject*, FXSelector, void*);
    long onChoreIdle(FXObject*, FXSelector, void*);
    long onCmdExtraValue(FXObject*, FXSelector, void*);

protected:
    FXKOperationDialog() {}

private:
    static FXint chooseStyle(FXWindow* owner);
    void buildBanner(const FXWString& text, FXIcon* icon);
    void buildPictureBanner(const FXWString& text, FXIcon* icon);
    void buildWhitePage(const FXWString& text, FXIcon* icon, bool pictureColumn);
    void buildPlainPage();
    // Styles 3 to 5: the header font becomes the title font; answers it.
    FXFont* takeHeaderFont();
    void enterBusy(bool accept);
    void scheduleIdleCheck();

    FXComposite* pageFrame_ = nullptr;
    FXComposite* contentFrame_ = nullptr;
    FXComposite* headerFrame_ = nullptr;
    FXButton* applyButton_ = nullptr;
    FXButton* acceptButton_ = nullptr;
    FXButton* cancelButton_ = nullptr;
    FXButton* helpButton_ = nullptr;
    bool idleCheckPending_ = false;
    bool pendingAccept_ = false;
    bool busy_ = false;
    FXKTextView* descriptionView_ = nullptr;
    FXComposite* buttonFrame_ = nullptr;
    FXint style_ = 1;
    FXuint options_ = 0;
    FXuint extraValue_ = 0;
    FXLabel* titleLabel_ = nullptr;
};

// Breaks the header title into lines, at spaces, that fit the width the
// dialog takes (getDefaultWidth), for dialogs whose width the title does not
// set. Call once the dialog is created (its fonts measure then), before it
// is shown.
void wrapDialogTitle(FXKOperationDialog* dialog);

// Whether the application has help to show (a help file and a handler);
// this system sets neither, so Help buttons are not made.
bool applicationHasHelp(FXApp* app);

} // namespace FX
