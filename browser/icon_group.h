// FXKIconGroup: the container element of the icon list that holds a run of
// icon items under an optional caption. It arranges its items in the
// list's view style, reports its height for a width, paints its caption
// (text, icon, check box, expander, and a gradient underline or, in the
// themed look, a header bar), answers the caption's hit zones and expands
// or collapses with a short sliding animation. A group can be nested
// under another group (it then sits in the list's root after its parent).
// GUI thread only.
#pragma once

#include <fox-1.6/fx.h>

#include <vector>

#include "browser/browser_view.h"

namespace FX {

class FXKIconList;

class FXKIconGroup : public FXKBrowserViewGroup {
    FXDECLARE(FXKIconGroup)
public:
    // State bits.
    enum : FXuint {
        GROUP_CHECKED = 0x02,
        GROUP_UNCHECKED = 0x04,
        GROUP_PARTLY = 0x08,
        GROUP_CHECK_MASK = 0x0E,
        GROUP_COLLAPSED = 0x10,
        GROUP_EXPANDED = 0x20,
        GROUP_EXPANDER_MASK = 0x30,
        GROUP_OVER_CAPTION = 0x40,
        GROUP_OVER_EXPANDER = 0x80
    };
    // Hit-zone bits.
    enum : FXuint {
        ZONE_CAPTION = 1,
        ZONE_CHECK = 2,
        ZONE_EXPANDABLE = 4,
        ZONE_EXPANDER = 8
    };

    FXKIconGroup(FXKContainerWindow* list, FXuint key, FXKBrowserItem* item);
    FXKIconGroup(FXKContainerWindow* list, FXKIconGroup* parent, FXuint key, FXKBrowserItem* item);
    ~FXKIconGroup() override;

    // ---- new virtual operations
    virtual FXint getCaptionSpacing() const;
    virtual FXint getAnimationDuration() const { return 400; }
    virtual FXint getColumnX(FXint column) const;
    virtual FXint getColumnWidth(FXint column) const;
    virtual void ensureColumnCells(FXint column);
    virtual void updateColumnCells(FXint column);

    // ---- element operations
    FXKTerminal* elementAt(int32_t x, int32_t y) override;
    void create() override;
    FXint getDefaultWidth() override { return 1; }
    FXint getDefaultHeight(FXint width) override;
    void recalc() override;
    void layout() override;
    void paint(FXKDC& dc, const FXKRect& rect, FXKRegion& region) override;
    void paintSelf(FXKDC& dc, const FXKRect& rect) override;

    FXKIconList* getList() const;
    void setText(const FXWString& text);
    const FXWString& getText() const { return caption_; }
    void setIcon(FXIcon* icon);
    FXIcon* getIcon() const { return icon_; }
    void setFont(FXFont* font);
    FXFont* getFont() const;
    void setCheckState(FXint state);
    FXint getCheckState() const;
    void setExpandState(FXint state, bool animate);
    FXint getExpandState() const;
    bool isCollapsed() const { return getExpandState() == 1; }
    FXuint getHitZone(int32_t x, int32_t y) const;
    FXint getCaptionHeight(FXint width) const;
    FXint getCaptionTextHeight() const;
    FXint getItemWidth(FXint width) const;
    FXint getMaxItemHeight(FXint width);
    FXint getMaxItemWidth();
    FXuint getState() const { return state_; }
    void setHoverMark(FXuint mark);
    const FXKRect& getCaptionBox() const { return captionBox_; }
    const FXKRect& getExpanderBox() const { return expanderBox_; }
    const FXKRect& getCheckBox() const { return checkBox_; }
    const FXKRect& getItemArea() const { return itemArea_; }
    FXKIconGroup* getParentGroup() const { return parentGroup_; }
    const std::vector<FXKIconGroup*>& getNestedGroups() const { return nested_; }
    bool isThemedGroup() const { return themed_; }

protected:
    FXKIconGroup() = default;

private:
    void paintCaption(FXKDC& dc, const FXKRect& rect, bool backgroundPainted);
    void drawCaptionText(FXKDC& dc, const FXKRect& rect, FXuint captionFlags);
    void animate();
    // The list's width less the shown vertical scroll bar.
    FXint visibleWidth() const;
    bool isItemVisible(const FXKTerminal* child) const;

    FXWString caption_;
    FXIcon* icon_ = nullptr;
    bool themed_ = false;
    FXFont* font_ = nullptr;
    FXKRect captionBox_, expanderBox_, checkBox_;
    FXint textX_ = 0, textY_ = 0, textW_ = 0, textH_ = 0;
    FXKRect itemArea_;
    FXuint state_ = 0;
    FXint nestingIndent_ = 0;
    FXKIconGroup* parentGroup_ = nullptr;
    std::vector<FXKIconGroup*> nested_;
};

} // namespace FX
