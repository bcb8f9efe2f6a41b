// The progress windows of the application: FXKProgressBase, the interface
// through which progress is shown without knowing which window shows it;
// FXKProgressDialog, a small dialog with a text, an animated icon and a
// progress bar; FXKSplashDialog, the same dialog drawn over a picture with a
// thin bar along its bottom edge; and FXKTaskbarProgress, the hook for a
// progress display outside the window (it does nothing on this platform).
//
// Ownership: the dialog owns its widgets (FOX's window tree), its default
// animation strip and its task-bar hook; with PROGRESSDIALOG_OWNS_STRIPS it
// also owns a strip handed to setAnimation (deleted when replaced and with
// the dialog); a splash owns its picture with SPLASH_OWNS_PICTURE. The
// application object makes and deletes these windows (appframe/app.h).
// GUI thread only.
#pragma once

#include <fox-1.6/fx.h>

#include <memory>

#include "appframe/icon_animation.h"
#include "platform/toolkit/toolkit.h"

namespace FX {

// Options of the progress dialogs, as the system numbers them. Only the two
// decoration bits reach FOX (as DECOR_TITLE and DECOR_BORDER).
enum : FXuint {
    PROGRESSDIALOG_TITLE = 0x00020000,       // a title bar
    PROGRESSDIALOG_BORDER = 0x00200000,      // a border
    PROGRESSDIALOG_NOCLOSE = 0x00100000,     // close requests are swallowed
    PROGRESSDIALOG_OWNS_STRIPS = 0x20000000, // a strip replaced by setAnimation is deleted
    // What the application makes its progress dialog with.
    PROGRESSDIALOG_APPLICATION = 0x24220000,
};

// The splash owns its picture.
enum : FXuint {
    SPLASH_OWNS_PICTURE = 0x01000000
};

class FXKTaskbarProgress {
public:
    virtual ~FXKTaskbarProgress() = default;
    virtual void setProgressValue(FXint value) { (void)value; }
    // 2 while progress is shown, 0 when hidden.
    virtual void setProgressState(FXint state) { (void)state; }
};

std::unique_ptr<FXKTaskbarProgress> createTaskbarProgress();

class FXKProgressBase {
public:
    FXKProgressBase(FXApp* app, FXuint options);
    virtual ~FXKProgressBase();
    FXKProgressBase(const FXKProgressBase&) = delete;
    FXKProgressBase& operator=(const FXKProgressBase&) = delete;

    // Shows the bar at `value` (percent).
    virtual void setProgress(FXint value);
    virtual void showProgressBar();
    virtual void hideProgressBar();
    // Nothing here: the dialog sets its window title.
    virtual void setTitle(const FXWString& text);
    virtual void setText(const FXWString& text);
    virtual void setIcon(FXIcon* icon);
    // A strip of `frameCount` frames (0: square ones) every `interval` ms
    // (0: 200); null shows the default strip.
    virtual void setAnimation(FXImage* image, FXint frameCount, FXint interval);
    // The default strip (384 by 32: twelve frames), created; the caller owns it.
    virtual FXImage* createDefaultAnimation();

    virtual void relayout() = 0;
    virtual void createWindow() = 0;
    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;
    virtual bool isWindowShown() const = 0;
    virtual bool isWindowEnabled() const = 0;
    virtual void setWindowIcon(FXIcon* icon) = 0;

    FXLabel* getTextLabel() const { return textLabel_; }
    FXProgressBar* getProgressBar() const { return progressBar_; }
    FXKIconAnimation* getAnimation() const { return animation_; }
    FXImage* getDefaultAnimation() const { return defaultAnimation_; }
    FXuint getProgressOptions() const { return options_; }

protected:
    // The animation's strip, deleted when it is owned (not the default one).
    void dropOwnedStrip();

    FXApp* app_;
    FXuint options_;
    FXLabel* textLabel_ = nullptr;
    FXProgressBar* progressBar_ = nullptr;
    FXKIconAnimation* animation_ = nullptr;
    FXImage* defaultAnimation_ = nullptr;
    std::unique_ptr<FXKTaskbarProgress> taskbar_;
};

class FXKProgressDialog : public FXDialogBox, public FXKProgressBase, public FXToolkitWindow {
    FXDECLARE(FXKProgressDialog)
public:
    FXKProgressDialog(FXWindow* owner, const FXWString& title, FXuint options, FXint x = 0, FXint y = 0,
                      FXint w = 0, FXint h = 0);
    ~FXKProgressDialog() override;

    void create() override;
    // Grows the window to fit; never shrinks it while shown.
    void recalc() override;

    void relayout() override { recalc(); }
    void createWindow() override { create(); }
    void showWindow() override { show(); }
    void hideWindow() override { hide(); }
    bool isWindowEnabled() const override { return isEnabled(); }
    bool isWindowShown() const override { return shown() != 0; }
    void setWindowIcon(FXIcon* icon) override { FXTopWindow::setIcon(icon); }
    void setTitle(const FXWString& text) override { FXTopWindow::setTitle(text.toUTF8()); }

    FXVerticalFrame* getFrame() const { return frame_; }

    long onClose(FXObject*, FXSelector, void*);

protected:
    FXKProgressDialog() : FXKProgressBase(nullptr, 0) {}

    FXVerticalFrame* frame_ = nullptr;
};

class FXKSplashDialog : public FXKProgressDialog {
    FXDECLARE(FXKSplashDialog)
public:
    FXKSplashDialog(FXWindow* owner, const FXWString& title, FXImage* picture, FXuint options,
                    FXuint pictureOptions);
    ~FXKSplashDialog() override;

    void create() override;
    void destroy() override;
    // Shown only while the application's watchdog is enabled.
    void show() override;
    void show(FXuint placement) override;
    void layout() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight() override;
    void paint(FXKDC& dc, const FXKRect& dirty) override;
    // The splash has no animation.
    FXImage* createDefaultAnimation() override { return nullptr; }

    FXImage* getPicture() const { return picture_; }

    long onPaint(FXObject*, FXSelector, void*);

protected:
    FXKSplashDialog() {}

private:
    bool showAllowed() const;

    FXImage* picture_ = nullptr;
    FXuint pictureOptions_ = 0;
};

} // namespace FX
