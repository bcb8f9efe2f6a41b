// FXKTextView: the scrolling window that shows one formatted text.
//
// The view owns an FXKTextLayoutView (the layout that knows its view),
// hands it the markup, lays it out at its width minus the margins, answers
// the size queries of its parent from it, paints it with the scroll offset,
// scrolls it (by blitting, or by a full repaint where parts of the content
// stay fixed) and prints it. Its input side (links, mouse selection, the
// clipboard, the context menu, focus moves and scrolling by keys) is in
// text_view_input.cpp. docs/richtext-view.md describes both.
//
// GUI thread only.
#pragma once

#include <fox-1.6/fx.h>

#include "platform/toolkit/toolkit.h"
#include "richtext/text_layout.h"

namespace FX {

class FXKTextView;

// The layout of a view: repaint requests go to the view, moved by its
// scroll position and margins. A collected object (made through
// Processor::NewObject); the view clears the back pointer when it goes.
class FXKTextLayoutView : public FXKTextLayout {
public:
    FXKTextLayoutView(FXKTextView* view, bool option);
    ~FXKTextLayoutView() override;
    void update(const FXKRect& rect) override;
    FXKTextView* getView() const { return view_; }
    void detachView() { view_ = nullptr; }

private:
    FXKTextView* view_; // not owned; null once the view is gone
};

// Options of the view (beside FXScrollArea's layout and scroll-bar options).
enum : FXuint {
    TEXTVIEW_PARENT_BACKCOLOR = 0x100000, // the text's background follows the parent's
    TEXTVIEW_LAYOUT_OPTION = 0x200000,    // handed to the layout when it is made
    TEXTVIEW_SELECTABLE = 0x400000,       // mouse selection, copy keys, context menu
    TEXTVIEW_ELLIPSIS = 0x800000,         // the last line that fits shows "..."
    TEXTVIEW_LAYOUT_AT_ONCE = 0x1000000   // a new text is laid out at once, no recalc of the parent
};

class FXKTextView : public FXScrollArea, public FXToolkitWindow {
    FXDECLARE(FXKTextView)
public:
    // The view's own messages (the system's ids).
    enum {
        ID_ACTIVATE_LINK = 62, // data: the link text (FXWString*)
        ID_COPY = 63,
        ID_COPY_ALL = 64,
        ID_SELECT_ALL = 65,
        ID_LAST
    };
    // State bits.
    enum : FXuint {
        kStateReplacing = 1, // a text is being replaced: sizes 0, no layout
        kStateNewText = 2,   // the focus rectangle is not yet scrolled into view
        kStatePainted = 4    // painted at least once
    };

    FXKTextView(FXComposite* parent, FXObject* target = nullptr, FXSelector message = 0, FXuint options = 0,
                FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);
    ~FXKTextView() override;

    // ---- text and look
    // Replaces the text by the markup (no "string:" lookup) and lays it out;
    // the parser's answer.
    bool setText(const FXWString& markup);
    void clear();
    void setMargins(FXint left, FXint right, FXint top, FXint bottom);
    FXint getMarginLeft() const { return marginLeft_; }
    FXint getMarginRight() const { return marginRight_; }
    FXint getMarginTop() const { return marginTop_; }
    FXint getMarginBottom() const { return marginBottom_; }
    void setTextColor(const FXColorHandle& color);
    void setBackColor(const FXColorHandle& color);
    // The window's own background stays; the layout's changes.
    void setBackColor(FXColor color) override;
    FXKTextLayout* getLayout() const { return textLayout_.Get(); }
    FXuint getState() const { return state_; }

    // ---- toolkit
    void create() override;
    void destroy() override;
    void resize(FXint w, FXint h) override;
    void position(FXint x, FXint y, FXint w, FXint h) override;
    void layout() override;
    void recalc() override;
    void hide() override;
    bool canFocus() const override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight() override;
    // The height for a width: the text laid out at it, margins included.
    FXint getHeightForWidth(FXint width) override;
    FXint getMinimalWidth();
    FXint getMinimalHeight(FXint width) { return getHeightForWidth(width); }
    FXint getContentWidth() override;
    FXint getContentHeight() override;
    void paint(FXKDC& dc, const FXKRect& dirty) override;
    // Prints the text on a printer device context, page by page.
    void doPrint(FXKDC& printer);

    // ---- the view's own operations
    virtual void relayout();
    virtual FXint layoutWidth(FXint width);
    virtual void windowToContent(FXint& x, FXint& y) const;
    virtual void contentToWindow(FXint& x, FXint& y) const;
    virtual void scrollBy(FXint x, FXint y);
    virtual void makeVisible(FXint x0, FXint y0, FXint x1, FXint y1, bool marginRelative);
    // Asked first when a link is activated; true: handled.
    virtual bool linkHook(const FXWString& text);
    virtual void setViewRect();
    void dismissMenu();
    void removeHotKey();
    // A content rectangle (moved by the scroll position and the margins)
    // repainted.
    void updateContentRect(const FXKRect& rect);
    // 0 nothing, 1 part, 2 all of the content rectangle is in the viewport.
    FXint visibilityOf(const FXKRect& rect) const;
    void syncSelection();
    void showContextMenu(FXint x, FXint y);
    const FXWString& getClipboardText() const { return clipboardText_; }
    FXint getLayoutWidth() const { return layoutWidth_; }
    FXMenuPane* getContextMenu() const { return contextMenu_; }

    // ---- messages (text_view_input.cpp)
    long onPaint(FXObject*, FXSelector, void*);
    long onMotion(FXObject*, FXSelector, void*);
    long onLeave(FXObject*, FXSelector, void*);
    long onFocusIn(FXObject*, FXSelector, void*);
    long onFocusOut(FXObject*, FXSelector, void*);
    long onLeftBtnPress(FXObject*, FXSelector, void*);
    long onLeftBtnRelease(FXObject*, FXSelector, void*);
    long onRightBtnPress(FXObject*, FXSelector, void*);
    long onKeyPress(FXObject*, FXSelector, void*);
    long onKeyRelease(FXObject*, FXSelector, void*);
    long onHotKeyPress(FXObject*, FXSelector, void*);
    long onHotKeyRelease(FXObject*, FXSelector, void*);
    long onSettingChanged(FXObject*, FXSelector, void*);
    long onQueryTip(FXObject*, FXSelector, void*);
    long onCmdActivateLink(FXObject*, FXSelector, void*);
    long onCmdCopy(FXObject*, FXSelector, void*);
    long onCmdCopyAll(FXObject*, FXSelector, void*);
    long onCmdSelectAll(FXObject*, FXSelector, void*);
    long onClipboardLost(FXObject*, FXSelector, void*);
    long onClipboardRequest(FXObject*, FXSelector, void*);
    long onSelectionRequest(FXObject*, FXSelector, void*);
    long onUngrabbed(FXObject*, FXSelector, void*);
    long onAutoScroll(FXObject*, FXSelector, void*);

protected:
    FXKTextView();
    void moveContents(FXint x, FXint y) override;
    void afterText();
    void setLayout(FXKTextLayout* layout);
    // Runs a link: its verb processor, else the target, else ID_ACTIVATE_LINK.
    long activateLink(const FXKTextStyleState* link);
    // Direction keys: true when the focus moved.
    bool moveFocusByKey(FXuint direction);
    bool scrollByKey(FXuint key);
    bool isTransparentNow() const { return (flags & TK_FLAG_TRANSPARENT) != 0; }
    bool selectable() const { return (options & TEXTVIEW_SELECTABLE) != 0 && !isTransparentNow(); }

    // ---- data, in order
    FXint layoutWidth_ = 0; // the width last handed to the layout
    FXint marginLeft_ = 4, marginRight_ = 4, marginTop_ = 4, marginBottom_ = 4;
    Processor::Ref<FXKTextLayout> textLayout_; // an FXKTextLayoutView, never replaced
    FXuint pressed_ = 0;                       // 1 from a left press to its release
    FXWString clipboardText_;                  // offered on the clipboard
    FXMenuPane* contextMenu_ = nullptr;        // the open context menu, owned
    FXHotKey hotKey_ = 0;                      // the hot key registered with the shell; 0 none
    FXuint state_ = 0;

private:
    FXKTextView(const FXKTextView&);
    FXKTextView& operator=(const FXKTextView&);
};

} // namespace FX
