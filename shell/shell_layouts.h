// The shell window's layouts: FXKShellLayoutBase, the default explorer-style
// layout every shell window starts with, and FXKShellLayoutMenu, the boot
// menu's: the shell colours, the decorations it is given (none in the boot
// menu), a logo column on the left, the entries on the right in the category
// style, and a 60-pixel bottom strip with the power-off (or exit) button and
// a status line; no menubar or toolbar. FXKTopMenuFrame and
// FXKBottomMenuFrame are the boot-menu layout's two frames.
//
// A layout makes panes for one shell window (kept, not owned) and is owned by
// the window, which places what it makes. Panes made here belong to their
// parents; images come from the application's cache (none without one, so
// that no picture is left without an owner). The default layout makes the
// explorer panes: the explorer packer as its top frame, the explorer toolbar
// panel and toolbars, the explorer bar and the preview panel. GUI thread
// only.
#pragma once

#include <fox-1.6/fx.h>

#include "platform/toolkit/fxapp.h"
#include "platform/toolkit/fxwindow.h"
#include "shell/shell_layout.h"

namespace FX {

class FXKelvaneApp;
class FXKShellWindow;

// Pictures compiled into the module: the power-off and exit button strips
// (24x72, three 24x24 states) and the 270x56 picture behind the hot entry.
extern const unsigned char kPowerOffStrip[];
extern const unsigned kPowerOffStripSize;
extern const unsigned char kExitStrip[];
extern const unsigned kExitStripSize;
extern const unsigned char kMenuItemPicture[];
extern const unsigned kMenuItemPictureSize;

// The layouts' numbers.
enum : FXuint {
    // Menu flags of the boot-menu layout.
    SHELL_MENU_POWER_OFF = 1, // the power-off button
    SHELL_MENU_EXIT = 2,      // an exit button (without 1) and a maximised window
};
enum : FXint {
    SHELL_ID_LINK = 69,         // the default menubar's link button
    SHELL_ID_CATEGORY = 20072,  // the category view's selector
    SHELL_ID_EXIT = 20079,      // the window's "exit"
    SHELL_ID_RUN_VERB = 20080,  // the preview panel's selector
    SHELL_ID_POWER_OFF = 20081, // the boot-menu layout's power-off button
    SHELL_COLOR_BACK = 26,      // stock colours: "shellbackground"
    SHELL_COLOR_BORDER = 27,    // "shellborderbackground"
    SHELL_COLOR_FORE = 29,      // "shellforeground"
    SHELL_TOP_MIN_HEIGHT = 40,  // a top menu frame is at least this high
    SHELL_BOTTOM_HEIGHT = 60,   // a bottom menu frame is always this high
};
// The power-off button's hot key as stored: Control (8) + F4 (0xFFC1).
constexpr FXuint kPowerOffHotKey = 0x0008FFC1;
// Messages of the message table.
enum : unsigned {
    SHELL_TEXT_EXIT = 307,      // "Exit" with its hot-key mark
    SHELL_TEXT_POWER_OFF = 357, // "Turn Off Computer", tab, "Ctrl+F4", tab, help
    SHELL_TEXT_START = 425,     // the status line's normal text
    SHELL_TEXT_HINT = 1748,     // how to move the pointer with the keypad
};

class FXKShellLayoutBase : public FXKShellLayout {
public:
    // Decorations: what the boot-menu layout applies while current.
    FXKShellLayoutBase(FXKShellWindow* window, FXuint decorations);
    ~FXKShellLayoutBase() override;

    void activate() override {}
    void deactivate() override {}
    FXWindow* createTopFrame(FXComposite* parent) override;
    FXComposite* createClientParent(FXComposite* parent) override { return parent; }
    FXWindow* createBottomFrame(FXComposite* parent) override;
    FXWindow* createSidePanel(FXComposite* parent) override;
    FXWindow* createMainPanel(FXComposite* parent) override;
    // A toolbar tab, a row with the menubar and (when its icon loads) the
    // link button, put before the parent's first children; the menubar.
    FXWindow* createMenubar(FXComposite* parent) override;
    FXWindow* createToolbarPanel(FXComposite* parent) override;
    FXWindow* createToolbar(FXComposite* parent, FXWindow* owner) override;
    FXWindow* createExplorerBar(FXComposite* parent) override;
    // The window's category view allowing only TILES, with CATEGORY's
    // metrics, over the "background.png" picture.
    FXKShellCategoryView* createCategoryView(FXComposite* parent) override;
    FXWindow* createStatusBar(FXComposite* parent) override;
    FXWindow* createPreviewPanel(FXComposite* parent, FXKBrowser* browser) override;
    FXuint getCategoryViewOptions() override;

    FXKShellWindow* getShellWindow() const { return window_; }
    FXApp* getApp() const;
    FXuint getDecorations() const { return decorations_; }

protected:
    // The application's stock colour.
    FXColor stockColor(FXint number) const;
    // The application, when it keeps a cache of images (FXKelvaneApp).
    FXKelvaneApp* cachingApp() const;
    // The named image or icon of the application's cache, or null.
    FXImage* loadImage(const char* name, FXuint options) const;
    FXIcon* loadIcon(const char* name, FXuint options, FXColor transparent) const;

    FXKShellWindow* window_;
    FXuint decorations_;
};

class FXKShellLayoutMenu : public FXKShellLayoutBase {
public:
    FXKShellLayoutMenu(FXKShellWindow* window, FXuint decorations, FXuint menuFlags);

    // Saves the window's back colour and decorations, gives it the border
    // colour and the layout's decorations; with SHELL_MENU_EXIT maximises it.
    void activate() override;
    // Restores what activate saved (and the window's size).
    void deactivate() override;
    FXWindow* createTopFrame(FXComposite* parent) override;
    // An FXKBottomMenuFrame; with a menu flag, a row with the button first.
    FXWindow* createBottomFrame(FXComposite* parent) override;
    // The logo column: the logo and the separator line.
    FXWindow* createSidePanel(FXComposite* parent) override;
    // A frame in the shell colour with the hint line at its bottom.
    FXWindow* createMainPanel(FXComposite* parent) override;
    FXWindow* createToolbar(FXComposite* parent, FXWindow* owner) override;
    // The base's view, CATEGORY only, one tile a row, in the shell colour,
    // with the item picture behind the hot entry, centred vertically.
    FXKShellCategoryView* createCategoryView(FXComposite* parent) override;
    // A status line in the bottom frame; answers the parent, so that the
    // window's status bar is the whole bottom frame.
    FXWindow* createStatusBar(FXComposite* parent) override;
    FXuint getCategoryViewOptions() override;

    FXuint getMenuFlags() const { return menuFlags_; }

private:
    FXuint menuFlags_;
    FXColor savedBackColor_ = 0;
    bool saved_ = false;
    FXuint savedDecorations_ = 0;
};

// Made by the window's constructor (decorations 0x04FE0000).
FXKShellLayout* createShellLayout(FXKShellWindow* window, FXuint decorations);
// The boot menu's layout (decorations 0, menu flags SHELL_MENU_POWER_OFF).
FXKShellLayout* createShellLayoutMenu(FXKShellWindow* window, FXuint decorations, FXuint menuFlags);

// The boot-menu layout's top frame: at least SHELL_TOP_MIN_HEIGHT high.
class FXKTopMenuFrame : public FXHorizontalFrame, public FXToolkitWindow {
public:
    explicit FXKTopMenuFrame(FXComposite* parent);
    FXint getDefaultHeight() override;
    FXint getHeightForWidth(FXint width) override;
};

// The boot-menu layout's bottom frame: SHELL_BOTTOM_HEIGHT high whatever it
// holds.
class FXKBottomMenuFrame : public FXHorizontalFrame, public FXToolkitWindow {
public:
    explicit FXKBottomMenuFrame(FXComposite* parent);
    FXint getDefaultHeight() override { return SHELL_BOTTOM_HEIGHT; }
    FXint getHeightForWidth(FXint) override { return SHELL_BOTTOM_HEIGHT; }
};

} // namespace FX
