// A small layout for the shell window's tests: plain frames whose default
// sizes are their paddings, with chosen layout hints; it counts its
// activations and its deletion.
#pragma once

#include <fox-1.6/fx.h>

#include "platform/toolkit/fxnames.h"
#include "shell/shell_layout.h"

namespace kvtest {

// The counts live outside the layout so that a test can still read them after the layout is
// deleted. The log must therefore outlive the layout.
struct LayoutLog {
    int activated = 0;
    int deactivated = 0;
    int deleted = 0;
};

// The size a frame asks for: its paddings (no border, no children).
inline FX::FXHorizontalFrame* sizedFrame(FX::FXComposite* parent, FX::FXuint hints, FX::FXint w,
                                         FX::FXint h) {
    // The last six arguments are left, right, top and bottom padding and the two spacings. With w
    // 30 and h 20 the frame has 30 on the left and 20 on top, so its default size is 30 by 20.
    return new FX::FXHorizontalFrame(parent, hints, 0, 0, 0, 0, w, 0, h, 0, 0, 0);
}

// The sizes and hints are public fields that are read when a pane is made. Set them before the
// layout is used; a later change does not reach frames that already exist.
class TestLayout : public FX::FXKShellLayout {
public:
    // Without a log nothing is counted, and each place that counts checks for null.
    explicit TestLayout(LayoutLog* log = nullptr) : log_(log) {}
    ~TestLayout() override {
        if (log_)
            log_->deleted++;
    }
    void activate() override {
        if (log_)
            log_->activated++;
    }
    void deactivate() override {
        if (log_)
            log_->deactivated++;
    }
    // With makeTop false there is no top frame at all, which differs from a frame of no height.
    FX::FXWindow* createTopFrame(FX::FXComposite* parent) override {
        return makeTop ? sizedFrame(parent, topHints, topWidth, topHeight) : nullptr;
    }
    // No frame is put in between: the parent itself is handed back.
    FX::FXComposite* createClientParent(FX::FXComposite* parent) override { return parent; }
    // The width of 10 is only the default, as the fill hint lets the frame stretch. The height is
    // what a test chooses.
    FX::FXWindow* createBottomFrame(FX::FXComposite* parent) override {
        return sizedFrame(parent, FX::LAYOUT_FILL_X, 10, bottomHeight);
    }
    FX::FXWindow* createSidePanel(FX::FXComposite* parent) override {
        return sizedFrame(parent, sideHints, sideWidth, sideHeight);
    }
    FX::FXWindow* createMainPanel(FX::FXComposite* parent) override {
        return sizedFrame(parent, mainHints, mainWidth, mainHeight);
    }
    FX::FXWindow* createMenubar(FX::FXComposite* parent) override {
        return new FX::FXMenubar(parent, FX::LAYOUT_FILL_X);
    }
    FX::FXWindow* createToolbarPanel(FX::FXComposite*) override { return nullptr; }
    FX::FXWindow* createToolbar(FX::FXComposite*, FX::FXWindow*) override { return nullptr; }
    FX::FXWindow* createExplorerBar(FX::FXComposite*) override { return nullptr; }
    FX::FXKShellCategoryView* createCategoryView(FX::FXComposite*) override { return nullptr; }
    // Of no size, so that the bottom frame's height stays its own.
    FX::FXWindow* createStatusBar(FX::FXComposite* parent) override { return sizedFrame(parent, 0, 0, 0); }
    FX::FXWindow* createPreviewPanel(FX::FXComposite*, FX::FXKBrowser*) override { return nullptr; }
    FX::FXuint getCategoryViewOptions() override { return 0; }

    bool makeTop = true;
    FX::FXuint topHints = FX::LAYOUT_FILL_X;
    FX::FXint topWidth = 30, topHeight = 20;
    FX::FXint bottomHeight = 30;
    FX::FXuint sideHints = FX::LAYOUT_FILL_Y;
    FX::FXint sideWidth = 50, sideHeight = 40;
    FX::FXuint mainHints = FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y;
    FX::FXint mainWidth = 70, mainHeight = 60;

private:
    // Not owned, and may be null.
    LayoutLog* log_;
};

} // namespace kvtest
