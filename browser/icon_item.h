// FXKIconItem: the leaf element of the icon list. One item shows one
// browser item in the list's view style: one cell per column (made on
// demand, owned), each with its icon rows (row 0 the icon, further rows
// overlays; three sizes each, not owned). The item lays its cells out in
// its rectangle by style, tells its group the size it wants, paints itself
// with the selection, hot and focus looks (the list's item picture framed
// behind the hot or focused entry in the category style) and passes mouse
// events to interactive cells. GUI thread only.
#pragma once

#include <fox-1.6/fx.h>

#include <map>
#include <memory>
#include <vector>

#include "browser/browser_view.h"
#include "browser/icon_cells.h"

namespace FX {

class FXKIconList;

// One column of one item: its cell, its icons and where both are drawn.
struct FXKIconItemCell {
    FXKRect imageRect;
    FXKRect textRect;
    std::unique_ptr<FXKIconItemText> cell;
    std::vector<std::array<FXIcon*, 3>> icons;
    FXIcon* icon(size_t row, FXint size) const {
        return row < icons.size() && size >= 0 && size < 3 ? icons[row][size] : nullptr;
    }
};

class FXKIconItem : public FXKBrowserViewItem {
    FXDECLARE(FXKIconItem)
public:
    FXKIconItem(FXKContainer* group, FXKBrowserItem* item);
    ~FXKIconItem() override;

    // ---- new virtual operations
    virtual void ensureCell(FXint column);
    virtual void updateCell(FXint column);
    virtual void setColumnText(FXint column, const FXWString& text);
    virtual void setColumnImage(FXint column, FXint row, FXIcon* icon, FXint size);
    virtual FXint getPreferredWidth(FXint column);
    virtual FXKRect getEditRect(FXint column);
    virtual FXint getIndent() { return 0; }
    virtual bool isStatic() const { return static_; }
    virtual void setStatic(bool on) { static_ = on; }
    virtual bool isFramed() const { return framed_; }
    virtual void setFramed(bool on) { framed_ = on; }
    // Mode 0 nothing painted yet, 1 the background picture painted, 2 a
    // frame painted or the background image in use.
    virtual void paintCell(FXKDC& dc, FXint column, const FXKRect& r, FXint mode);
    virtual void layoutCell(FXint column, const FXKRect& r);
    virtual bool isMultiLineStyle(FXKIconList* list) const;

    // ---- element operations
    void create() override;
    FXint getDefaultWidth() override { return getPreferredWidth(0); }
    FXint getDefaultHeight(FXint width) override;
    void layout() override;
    void onEnter(int32_t x, int32_t y) override;
    void onLeave(int32_t x, int32_t y) override;
    void onMotion(int32_t x, int32_t y) override;
    void onLeftBtnPress(int32_t x, int32_t y) override;
    void onLeftBtnRelease(int32_t x, int32_t y) override;
    void paint(FXKDC& dc, const FXKRect& rect, FXKRegion& region) override;

    FXKIconList* getList() const;
    FXKIconItemCell* getCell(FXint column);
    FXKIconItemCell* findCell(FXint column) const;
    FXWString getColumnText(FXint column) const;
    FXIcon* getColumnImage(FXint column) const;
    void setColumnImage(FXint column, FXIcon* icon, FXint size) { setColumnImage(column, 0, icon, size); }
    FXint measureCell(FXKIconItemCell* holder, FXint width, FXint maxLines, bool singleLine);
    bool isInteractive() const { return interactive_; }
    FXint getNumCells() const { return FXint(cells_.size()); }

protected:
    FXKIconItem() = default;

private:
    void passToCells(FXint kind, int32_t x, int32_t y);
    // The item's looks painted into the context (paint's body).
    void paintLooks(FXKDC& dc, const FXKRect& rect, FXKRegion& region);
    // The icon size index of the current style.
    FXint iconSize() const;

    std::map<FXint, std::unique_ptr<FXKIconItemCell>> cells_;
    bool static_ = false;
    bool framed_ = true;
    bool interactive_ = false;
};

} // namespace FX
