// FXKShellLayout: the strategy object that makes the panes of a shell
// window, one factory per pane, with an activation pair that lets a layout
// change the window while it is current. The window asks its current layout
// for each pane and places the panes itself. A factory may make nothing
// (null): whatever would use that pane is then skipped. GUI thread only.
#pragma once

#include <fox-1.6/fx.h>

namespace FX {

class FXKBrowser;
class FXKShellCategoryView;

class FXKShellLayout {
public:
    FXKShellLayout() = default;
    FXKShellLayout(const FXKShellLayout&) = delete;
    FXKShellLayout& operator=(const FXKShellLayout&) = delete;
    virtual ~FXKShellLayout();

    // When the layout becomes current, and when another one replaces it.
    virtual void activate() = 0;
    virtual void deactivate() = 0;
    virtual void reserved() {}

    virtual FXWindow* createTopFrame(FXComposite* parent) = 0;
    virtual FXComposite* createClientParent(FXComposite* parent) = 0;
    virtual FXWindow* createBottomFrame(FXComposite* parent) = 0;
    virtual FXWindow* createSidePanel(FXComposite* parent) = 0;
    virtual FXWindow* createMainPanel(FXComposite* parent) = 0;
    virtual FXWindow* createMenubar(FXComposite* parent) = 0;
    virtual FXWindow* createToolbarPanel(FXComposite* parent) = 0;
    virtual FXWindow* createToolbar(FXComposite* parent, FXWindow* owner) = 0;
    virtual FXWindow* createExplorerBar(FXComposite* parent) = 0;
    virtual FXKShellCategoryView* createCategoryView(FXComposite* parent) = 0;
    virtual FXWindow* createStatusBar(FXComposite* parent) = 0;
    virtual FXWindow* createPreviewPanel(FXComposite* parent, FXKBrowser* browser) = 0;
    virtual FXuint getCategoryViewOptions() = 0;
};

} // namespace FX
