// FXKExplorerPacker: the band of the explorer-style shell layout that holds
// the menubar and toolbar parts. It lays its children out left to right in
// rows; a child with LAYOUT_SIDE_LEFT marks where a row begins (see
// rebuildRows for the exact rule). Under 24-bit painting its background is
// the toolkit's built-in "toolbarbackground_res" stretched over the packer,
// cached in an image of the packer's size (owned; dropped when the size, the
// display or a system setting changes).
//
// The set of row starts is recomputed lazily: the recalc flag (set when the
// packer is made, by recalc, and by SEL_COMMAND ID_RELAYOUT, which a child
// whose hints or visibility change sends) or a change in the number of
// children makes the next layout or size query rebuild it. GUI thread only.
#pragma once

#include <fox-1.6/fx.h>

#include <set>

#include "platform/toolkit/toolkit.h"

namespace FX {

class FXKExplorerPacker : public FXPacker, public FXToolkitWindow {
    FXDECLARE(FXKExplorerPacker)
public:
    enum {
        ID_RELAYOUT = 62 // SEL_COMMAND: a child's hints or visibility changed
    };

    FXKExplorerPacker(FXComposite* parent, FXuint options = 0, FXint x = 0, FXint y = 0, FXint w = 0,
                      FXint h = 0, FXint pl = 0, FXint pr = 0, FXint pt = 0, FXint pb = 0, FXint hs = 0,
                      FXint vs = 0);
    ~FXKExplorerPacker() override;

    void layout() override;
    // Marks the row set as well.
    void recalc() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight() override;
    FXint getHeightForWidth(FXint width) override;
    void paint24(FXKDC& dc, const FXKRect& dirty) override;

    // Whether the child starts a row (rebuilding the set first when marked).
    bool isRowStart(FXWindow* child);
    // The cached background, null until the first 24-bit paint.
    FXImage* getBackgroundCache() const { return background_; }

    long onPaint(FXObject*, FXSelector, void*);
    long onCmdRelayout(FXObject*, FXSelector, void*);
    long onDisplayChanged(FXObject*, FXSelector, void*);
    long onSettingChanged(FXObject*, FXSelector, void*);

protected:
    FXKExplorerPacker();

private:
    FXKExplorerPacker(const FXKExplorerPacker&) = delete;
    FXKExplorerPacker& operator=(const FXKExplorerPacker&) = delete;

    // The set holds the first side-left child after each shown ordinary
    // child (and at the start), and the last side-left child before each
    // shown ordinary child; without side-left children just the first child.
    void rebuildRows();
    void rebuildRowsIfMarked();
    void dropBackground();

    std::set<FXWindow*> rows_;
    FXint rowsChildCount_ = -1;     // the number of children at the last rebuild
    FXImage* background_ = nullptr; // owned
};

} // namespace FX
