// FXKErrorDialog: shows an error that escaped an event handler (the
// application's loop shows it through showErrorDialog, its default error
// hook). A stop icon, the error's message in bold and an advice paragraph;
// Quit ends the application, Ignore goes on, Details unfolds the error's
// full text with a button that copies it to the clipboard.
#pragma once

#include <fox-1.6/fx.h>

#include "platform/toolkit/toolkit.h"
#include "runtime/common/error.h"

namespace FX {

class FXKTextView;
class FXKelvaneApp;

// Builds the dialog over the application's main window, runs it centred on
// the screen and deletes it. False when the user chose Quit.
bool showErrorDialog(const Common::Error& error, FXApp* app);
// The same as the application's error hook.
bool errorDialogHook(FXKelvaneApp* app, const Common::Error& error);

class FXKErrorDialog : public FXDialogBox {
    FXDECLARE(FXKErrorDialog)
public:
    enum {
        ID_IGNORE = FXDialogBox::ID_ACCEPT,
        ID_DETAILS = 71,
        ID_COPY = 72,
        ID_QUIT = 73
    };
    enum {
        kMinimalWidth = 360,
        kMinimalHeight = 130,
        kWrapWidth = 420,
        kButtonWidth = 80
    };

    FXKErrorDialog(FXWindow* owner, const Common::Error& error, FXuint options);
    ~FXKErrorDialog() override;

    // Every child of the button row as wide as the widest (at least 80).
    virtual void equaliseButtons();

    FXint getMinimalWidth() { return kMinimalWidth; }
    FXint getMinimalHeight() { return kMinimalHeight; }
    FXint getDefaultWidth() override;
    FXint getDefaultHeight() override;
    void layout() override;

    const FXWString& getSummaryText() const { return summaryText_; }
    const FXWString& getDetailsText() const { return detailsText_; }
    FXVerticalFrame* getDetailsFrame() const { return detailsFrame_; }
    FXHorizontalFrame* getButtonRow() const { return buttonRow_; }
    FXButton* getDetailsButton() const { return detailsButton_; }
    FXButton* getCopyButton() const { return copyButton_; }

    long onCmdDetails(FXObject*, FXSelector, void*);
    long onCmdCopy(FXObject*, FXSelector, void*);
    long onCmdQuit(FXObject*, FXSelector, void*);
    long onClipboardRequest(FXObject*, FXSelector, void*);
    long onConfigure(FXObject*, FXSelector, void*);

protected:
    FXKErrorDialog() {}

private:
    Common::Error error_;
    FXVerticalFrame* detailsFrame_ = nullptr;
    FXHorizontalFrame* buttonRow_ = nullptr;
    FXButton* detailsButton_ = nullptr;
    FXButton* copyButton_ = nullptr;
    bool inLayout_ = false;
    FXWString summaryText_;
    FXWString detailsText_;
};

} // namespace FX
