// The formatted-text view's input: hovering and clicking links, running a
// link's verb or scrolling to its anchor, mouse selection, the clipboard and
// the primary selection (UTF-8 beside FOX's Latin-1 string type), the
// context menu, focus moves between links and scrolling by keys, tooltips.
#include <string>

#include "richtext/text_view.h"
#include "runtime/common/message_table.h"
#include "runtime/common/resources.h"

namespace FX {

namespace {

// Messages of the message table used by the context menu.
enum : unsigned {
    kTextCopy = 1675,
    kTextCopyAll = 1676,
    kTextSelectAll = 1680
};

FXString menuLabel(unsigned id, const char* fallback) {
    // The fallback is used only when the message table has no entry for the id.
    const char16_t* text = message_text(id);
    return text ? toFoxLabel(FXWString(text)) : FXString(fallback);
}

// The text types the view offers: FOX's string type (Latin-1) and UTF-8.
FXDragType offeredTypes[2];

const FXDragType* textTypes() {
    // The array is filled on each call, so it holds the type ids as they are now and not as they
    // were during static initialization.
    offeredTypes[0] = FXWindow::stringType;
    offeredTypes[1] = FXWindow::utf8Type;
    return offeredTypes;
}

// Hands text over for a clipboard or selection request of `type`; false for
// other types.
bool offerText(FXWindow* window, FXDNDOrigin origin, FXDragType type, const FXWString& text) {
    FXString data;
    if (type == FXWindow::utf8Type) {
        data = text.toUTF8();
    } else if (type == FXWindow::stringType) {
        // Latin-1: characters beyond it become "?".
        std::string bytes;
        bytes.reserve(size_t(text.length()));
        for (FXint i = 0; i < text.length(); ++i) {
            // Each character gives one byte: 0xE9 is copied as it is, while the surrogate pair
            // D83D DE00 is taken as one character and becomes a single "?". A high surrogate that
            // ends the text has nothing to skip and also gives one "?".
            char16_t c = text[i];
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.length())
                ++i; // one character
            bytes.push_back(c < 0x100 ? char(c) : '?');
        }
        data = FXString(bytes.data(), FXint(bytes.size()));
    } else {
        return false;
    }
    // The extra byte keeps the request above zero for an empty text; it is not counted in the size
    // handed over.
    FXuchar* copy = nullptr;
    FXuint size = FXuint(data.length());
    if (!FXMALLOC(&copy, FXuchar, size + 1))
        return false;
    memcpy(copy, data.text(), size);
    // The buffer now belongs to the toolkit, which is why it must come from FXMALLOC and is not
    // freed here.
    window->setDNDData(origin, type, copy, size);
    return true;
}

} // namespace

// ---- Links ------------------------------------------------------------------------------

bool FXKTextView::linkHook(const FXWString& text) {
    static const FXWString kStringPrefix(u"string:");
    if (text.left(kStringPrefix.length()) == kStringPrefix) {
        std::string name = text.mid(kStringPrefix.length(), text.length()).toUTF8().text();
        (void)Common::GetResourceString(name.c_str());
    }
    return false;
}

long FXKTextView::activateLink(const FXKTextStyleState* link) {
    // Receivers get a pointer to this local copy, so it holds only for the duration of the call;
    // whoever needs the text longer must copy it.
    FXWString text = link->linkText;
    // A link with its own processor goes nowhere else: the processor's result is returned even
    // when it is 0, and neither the target nor the default handler sees the link.
    if (link->linkProcessor) {
        std::string name = textLayout_->toVerbName(text);
        return long(link->linkProcessor->Execute(name, std::string()));
    }
    if (target && target->tryHandle(this, FXSEL(SEL_COMMAND, message), &text))
        return 1;
    return handle(this, FXSEL(SEL_COMMAND, ID_ACTIVATE_LINK), &text);
}

long FXKTextView::onCmdActivateLink(FXObject*, FXSelector, void* ptr) {
    const FXWString* text = static_cast<const FXWString*>(ptr);
    if (!text || text->empty())
        return 1;
    // The attempts run in a fixed order: the hook, then a verb of that name, then an anchor in the
    // text. The first that succeeds ends the search, so an anchor named like a working verb is
    // never reached. The message counts as handled even if nothing matches.
    if (linkHook(*text))
        return 1;
    if (textLayout_->executeByName(textLayout_->toVerbName(*text)) != 0)
        return 1;
    const FXKTextLayoutRange* anchor = textLayout_->findAnchor(*text);
    if (!anchor)
        return 1;
    FXKTextLayout& l = *textLayout_;
    FXint x1, y1, x0, y0;
    l.pointOfPosition(anchor->begin, x1, y1, 0);
    // Both corners start at the anchor's first position. With a node there they grow to enclose
    // its rectangle as well; without one the second corner moves to the anchor's last position.
    x0 = x1;
    y0 = y1;
    if (FXKTextLayoutNode* node = l.anchorNodeAt(x1, y1)) {
        x1 = std::max<FXint>(x1, FXint(node->rect.right()));
        y1 = std::max<FXint>(y1, FXint(node->rect.bottom()));
        x0 = std::min(x0, node->rect.x);
        y0 = std::min(y0, node->rect.y);
    } else {
        // The maximum covers an empty anchor: with begin and end both 40, the last position would
        // be 39, before the anchor, so 40 is used.
        l.pointOfPosition(std::max(anchor->begin, anchor->end - 1), x1, y1, 3);
    }
    makeVisible(x0, y0, x1, y1, true);
    return 1;
}

// ---- Mouse ------------------------------------------------------------------------------

long FXKTextView::onMotion(FXObject* sender, FXSelector sel, void* ptr) {
    FXEvent* event = static_cast<FXEvent*>(ptr);
    if (isEnabled()) {
        FXint x = event->win_x, y = event->win_y;
        windowToContent(x, y);
        // A drag takes precedence over link hovering. Once automatic scrolling has started, the
        // selection is extended by onAutoScroll() instead, so this handler stops there.
        if ((options & TEXTVIEW_SELECTABLE) && pressed_ == 1 && !isTransparentNow()) {
            if (startAutoScroll(event, FALSE))
                return 1;
            textLayout_->extendSelectionTo(x, y);
            return 1;
        }
        if (textLayout_->hoverAt(x, y)) {
            setDefaultCursor(getApp()->getDefaultCursor(DEF_HAND_CURSOR));
            setDragCursor(getApp()->getDefaultCursor(DEF_HAND_CURSOR));
            return 1;
        }
    }
    // This is reached when the view is disabled or no link lies under the pointer, and undoes the
    // hand cursor that an earlier motion may have set.
    setDefaultCursor(getApp()->getDefaultCursor(DEF_ARROW_CURSOR));
    setDragCursor(getApp()->getDefaultCursor(DEF_ARROW_CURSOR));
    return FXScrollArea::onMotion(sender, sel, ptr);
}

long FXKTextView::onLeave(FXObject* sender, FXSelector sel, void* ptr) {
    textLayout_->clearHover();
    // The point (-1, -1) lies outside the text, so no link remains hovered after the pointer has
    // left.
    textLayout_->hoverAt(-1, -1);
    setDefaultCursor(getApp()->getDefaultCursor(DEF_ARROW_CURSOR));
    setDragCursor(getApp()->getDefaultCursor(DEF_ARROW_CURSOR));
    return FXScrollArea::onLeave(sender, sel, ptr);
}

long FXKTextView::onFocusIn(FXObject* sender, FXSelector sel, void* ptr) {
    if (horizontal->shown())
        horizontal->update();
    if (vertical->shown())
        vertical->update();
    return FXScrollArea::onFocusIn(sender, sel, ptr);
}

long FXKTextView::onFocusOut(FXObject* sender, FXSelector sel, void* ptr) {
    textLayout_->clearHover();
    textLayout_->hoverAt(-1, -1);
    if (horizontal->shown())
        horizontal->update();
    if (vertical->shown())
        vertical->update();
    return FXScrollArea::onFocusOut(sender, sel, ptr);
}

long FXKTextView::onLeftBtnPress(FXObject* sender, FXSelector sel, void* ptr) {
    FXEvent* event = static_cast<FXEvent*>(ptr);
    // The press is noted before the target is asked, so a release still counts as a click in this
    // view even when the target consumed the press.
    pressed_ = 1;
    if (target && target->tryHandle(this, FXSEL(SEL_LEFTBUTTONPRESS, message), ptr))
        return 1;
    if ((options & TEXTVIEW_SELECTABLE) && isEnabled() && !isTransparentNow()) {
        // The grab keeps motion and release events coming while the pointer is dragged outside the
        // window.
        if (!grabbed())
            grab();
        FXint x = event->win_x, y = event->win_y;
        windowToContent(x, y);
        // Shift wins over Control, and both win over the click count. Without them one click sets
        // the caret, two select the word, and three or more select the node.
        if (event->state & TK_MOD_SHIFT)
            textLayout_->extendSelectionTo(x, y);
        else if (event->state & TK_MOD_CONTROL)
            textLayout_->selectNodeAt(x, y);
        else if (event->click_count <= 1)
            textLayout_->setCaretAt(x, y);
        else if (event->click_count == 2)
            textLayout_->selectWordAt(x, y);
        else
            textLayout_->selectNodeAt(x, y);
        syncSelection();
    }
    return FXScrollArea::onLeftBtnPress(sender, sel, ptr);
}

long FXKTextView::onLeftBtnRelease(FXObject* sender, FXSelector sel, void* ptr) {
    FXEvent* event = static_cast<FXEvent*>(ptr);
    // The old value is saved because the field is cleared at once: the early return for the target
    // must not leave a press behind, and ungrabbing may lead to onUngrabbed(), which clears it
    // too.
    FXuint wasPressed = pressed_;
    pressed_ = 0;
    if (target && target->tryHandle(this, FXSEL(SEL_LEFTBUTTONRELEASE, message), ptr))
        return 1;
    if (isEnabled()) {
        if (grabbed())
            ungrab();
        if (selectable()) {
            stopAutoScroll();
            syncSelection();
        }
    }
    // A link runs only for a click that began in this view and left nothing selected, so dragging
    // across a link selects its text without following it.
    if (!textLayout_->hasSelection() && wasPressed == 1) {
        flags &= ~FLAG_TIP;
        handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
        FXint x = event->win_x, y = event->win_y;
        windowToContent(x, y);
        if (const FXKTextStyleState* link = textLayout_->linkAt(x, y)) {
            // The link's record may go with a new text that its verb sets: copy it.
            FXKTextStyleState copy = *link;
            // A result of 0 means that nobody handled the link, and the release goes on to the
            // base class.
            if (long result = activateLink(&copy))
                return result;
        }
    }
    return FXScrollArea::onLeftBtnRelease(sender, sel, ptr);
}

long FXKTextView::onUngrabbed(FXObject* sender, FXSelector sel, void* ptr) {
    long result = FXScrollArea::onUngrabbed(sender, sel, ptr);
    // The grab can be lost without a release. If the press stayed noted, later motion would go on
    // extending the selection with no button held.
    pressed_ = 0;
    if (selectable())
        stopAutoScroll();
    return result;
}

long FXKTextView::onAutoScroll(FXObject* sender, FXSelector sel, void* ptr) {
    // The base class scrolls first. The pointer is converted afterwards, so the selection extends
    // to the text that is under it at the new position.
    FXScrollArea::onAutoScroll(sender, sel, ptr);
    if ((options & TEXTVIEW_SELECTABLE) && pressed_ == 1 && !isTransparentNow()) {
        FXEvent* event = static_cast<FXEvent*>(ptr);
        FXint x = event->win_x, y = event->win_y;
        windowToContent(x, y);
        textLayout_->extendSelectionTo(x, y);
        return 1;
    }
    return 0;
}

// ---- Context menu ---------------------------------------------------------------------

long FXKTextView::onRightBtnPress(FXObject* sender, FXSelector sel, void* ptr) {
    FXScrollArea::onRightBtnPress(sender, sel, ptr);
    FXEvent* event = static_cast<FXEvent*>(ptr);
    // No menu opens for a view that is not selectable or is transparent, nor for a press outside
    // the window's rectangle, which can arrive while the mouse is grabbed.
    if (!selectable() || event->win_x < 0 || event->win_y < 0 || event->win_x > width ||
        event->win_y > height)
        return 0;
    showContextMenu(event->win_x, event->win_y);
    return 1;
}

void FXKTextView::showContextMenu(FXint x, FXint y) {
    FXint sx = 0, sy = 0;
    // The popup is placed in screen coordinates, so the window point is converted to the root
    // window's.
    translateCoordinatesTo(sx, sy, getRoot(), x, y);
    // The previous menu has to go first: contextMenu_ is the only pointer to it and is overwritten
    // next.
    dismissMenu();
    contextMenu_ = new FXMenuPane(this, POPUP_SHRINKWRAP);
    // "Copy" is offered only with a selection, the other two entries in any case. Their commands
    // come back to this view as ID_COPY, ID_COPY_ALL and ID_SELECT_ALL.
    if (textLayout_->hasSelection())
        new FXMenuCommand(contextMenu_, menuLabel(kTextCopy, "Copy"), nullptr, this, ID_COPY);
    new FXMenuCommand(contextMenu_, menuLabel(kTextCopyAll, "Copy All"), nullptr, this, ID_COPY_ALL);
    new FXMenuCommand(contextMenu_, menuLabel(kTextSelectAll, "Select All"), nullptr, this, ID_SELECT_ALL);
    contextMenu_->create();
    contextMenu_->popup(nullptr, sx, sy, 0, 0);
}

// ---- Clipboard and selection ----------------------------------------------------------

void FXKTextView::syncSelection() {
    // Two states are brought together here: whether the text has a selection, and whether this
    // window owns the primary selection. Nothing happens when they already agree. The text is not
    // copied, since onSelectionRequest() reads it when someone asks.
    if (!textLayout_->hasSelection()) {
        if (hasSelection())
            releaseSelection();
    } else if (!hasSelection()) {
        acquireSelection(textTypes(), 2);
    }
}

long FXKTextView::onCmdCopy(FXObject*, FXSelector, void*) {
    // hasSelection() here asks for the window's ownership of the primary selection, which
    // syncSelection() maintains, not for the layout's selection. The text is stored after the
    // clipboard is acquired: acquiring it can tell the previous owner, possibly this view, that it
    // lost the clipboard, and onClipboardLost() empties clipboardText_.
    if (hasSelection() && acquireClipboard(textTypes(), 2))
        clipboardText_ = textLayout_->getSelectedText();
    return 1;
}

long FXKTextView::onCmdCopyAll(FXObject*, FXSelector, void*) {
    // The order matters as in onCmdCopy(): acquire first, then store.
    if (acquireClipboard(textTypes(), 2))
        clipboardText_ = textLayout_->getAllText();
    return 1;
}

long FXKTextView::onCmdSelectAll(FXObject*, FXSelector, void*) {
    textLayout_->selectAll();
    syncSelection();
    return 1;
}

long FXKTextView::onClipboardLost(FXObject* sender, FXSelector sel, void* ptr) {
    FXScrollArea::onClipboardLost(sender, sel, ptr);
    clipboardText_ = FXWString();
    return 1;
}

long FXKTextView::onClipboardRequest(FXObject* sender, FXSelector sel, void* ptr) {
    if (FXScrollArea::onClipboardRequest(sender, sel, ptr))
        return 1;
    FXEvent* event = static_cast<FXEvent*>(ptr);
    // The clipboard serves the text as it was when copied, so later changes to the selection or
    // the document do not alter it. onSelectionRequest() serves the selection of the moment.
    return offerText(this, FROM_CLIPBOARD, event->target, clipboardText_) ? 1 : 0;
}

long FXKTextView::onSelectionRequest(FXObject* sender, FXSelector sel, void* ptr) {
    if (FXScrollArea::onSelectionRequest(sender, sel, ptr))
        return 1;
    FXEvent* event = static_cast<FXEvent*>(ptr);
    return offerText(this, FROM_SELECTION, event->target, textLayout_->getSelectedText()) ? 1 : 0;
}

// ---- Keys --------------------------------------------------------------------------------

bool FXKTextView::moveFocusByKey(FXuint direction) {
    FXKTextLayout& l = *textLayout_;
    if (!l.hasFocusEntries())
        return false;
    FXKTextLayoutNode* n = l.findNeighbourInDirection(l.getCurrentItem(), direction, 2);
    if (!n)
        return false;
    FXKRect r;
    // The neighbour must be at least partly in the viewport before the focus moves to it. In a
    // viewport of 200, Down does not jump to a link 300 further on; it returns false, onKeyPress()
    // scrolls a line instead, and the link gets the focus once it has come into view.
    if (!l.getEntryRect(l.getFocusEntry(n->id), r) || visibilityOf(r) == 0)
        return false;
    l.moveFocusInDirection(direction, 1);
    if (l.getFocusRect(r))
        makeVisible(r.x, r.y, FXint(r.right()), FXint(r.bottom()), true);
    return true;
}

bool FXKTextView::scrollByKey(FXuint key) {
    switch (key) {
    case TK_KEY_Left:
        // The position is 0 at the start of the content and negative beyond it, so moving left or
        // up adds a step and stops at 0.
        if (horizontal->shown() && pos_x != 0) {
            setPosition(pos_x + horizontal->getLine(), pos_y);
            return true;
        }
        return false;
    case TK_KEY_Right:
        if (horizontal->shown() && viewport_w - pos_x < getContentWidth()) {
            setPosition(pos_x - horizontal->getLine(), pos_y);
            return true;
        }
        return false;
    case TK_KEY_Up:
        if (vertical->shown() && pos_y != 0) {
            setPosition(pos_x, pos_y + vertical->getLine());
            return true;
        }
        return false;
    case TK_KEY_Down:
        // The left side is the lowest content row in view. With a viewport of 200 and a content
        // height of 400, position -100 gives 300 and scrolls on, while -200 gives 400 and returns
        // false, which leaves the key to others.
        if (vertical->shown() && viewport_h - pos_y < getContentHeight()) {
            setPosition(pos_x, pos_y - vertical->getLine());
            return true;
        }
        return false;
    }
    return false;
}

long FXKTextView::onKeyPress(FXObject* sender, FXSelector sel, void* ptr) {
    FXEvent* event = static_cast<FXEvent*>(ptr);
    flags &= ~FLAG_TIP;
    if (!isEnabled())
        return 0;
    if (target && target->tryHandle(this, FXSEL(SEL_KEYPRESS, message), ptr))
        return 1;
    FXKTextLayout& l = *textLayout_;
    const bool control = (event->state & TK_MOD_CONTROL) != 0;
    // The keypad variants are folded into the plain keys for scrollByKey(). The switch works on
    // the raw code, so it has to list both.
    FXuint key = keyWithoutKeypad(event->code);
    switch (event->code) {
    case TK_KEY_Tab:
    case KEY_ISO_Left_Tab:
        if (l.hasFocusEntries()) {
            // Shift+Tab may arrive either as Tab with the Shift state or as a key code of its own;
            // both move the focus backwards.
            l.moveFocus((event->state & TK_MOD_SHIFT) || event->code == KEY_ISO_Left_Tab ? 2 : 1);
            FXKRect r;
            // Without a focus rectangle after the move there is no further entry to show. The
            // hover is cleared and the key goes to the base class, so the keyboard focus is not
            // trapped in this view.
            if (l.getFocusRect(r)) {
                makeVisible(r.x, r.y, FXint(r.right()), FXint(r.bottom()), true);
                return 1;
            }
            l.clearHover();
        }
        break;
    case TK_KEY_Return:
    case TK_KEY_KP_Enter: {
        const FXKTextStyleState* link = nullptr;
        // A focused range gives its link by its first position; failing that, the current item is
        // tested at its top left corner.
        if (const FXKTextLayoutRange* range = l.getFocusedRange())
            link = l.linkStyleAt(range->begin);
        else if (FXKTextLayoutNode* item = l.getCurrentItem())
            link = l.linkAt(item->rect.x, item->rect.y);
        if (link) {
            // The record is copied for the same reason as in onLeftBtnRelease(): running the link
            // may replace the text that holds it.
            FXKTextStyleState copy = *link;
            if (activateLink(&copy))
                return 1;
        }
        break;
    }
    case TK_KEY_Left:
    case TK_KEY_KP_Left:
    case TK_KEY_Right:
    case TK_KEY_KP_Right:
    case TK_KEY_Up:
    case TK_KEY_KP_Up:
    case TK_KEY_Down:
    case TK_KEY_KP_Down: {
        FXuint d = key == TK_KEY_Up ? 1 : key == TK_KEY_Left ? 2 : key == TK_KEY_Right ? 4 : 8;
        // Moving between links comes first and scrolling second. If neither is possible, the
        // current item loses its hover and the base class gets the key.
        if (moveFocusByKey(d) || scrollByKey(key))
            return 1;
        if (l.getCurrentItem())
            l.clearHover();
        break;
    }
    case TK_KEY_Page_Up:
        // Unlike the arrow keys, the page keys are consumed whenever the vertical bar is shown,
        // even if the text is already at its end.
        if (vertical->shown()) {
            setPosition(pos_x, pos_y + vertical->getPage());
            return 1;
        }
        break;
    case TK_KEY_Page_Down:
        if (vertical->shown()) {
            setPosition(pos_x, pos_y - vertical->getPage());
            return 1;
        }
        break;
    case TK_KEY_Insert:
    case TK_KEY_KP_Insert:
    case KEY_c:
        // Without Control, or in a view that is not selectable, the key goes on to the base class.
        // The copy runs as a message, so the message map decides which handler gets it.
        if (control && selectable()) {
            handle(this, FXSEL(SEL_COMMAND, ID_COPY), nullptr);
            return 1;
        }
        break;
    case KEY_a:
        if (control && selectable()) {
            handle(this, FXSEL(SEL_COMMAND, ID_SELECT_ALL), nullptr);
            return 1;
        }
        break;
    }
    return FXScrollArea::onKeyPress(sender, sel, ptr);
}

// The view's hot key is the shell's business: the event goes on to it.
long FXKTextView::onHotKeyPress(FXObject*, FXSelector, void* ptr) {
    if (FXWindow* shell = getShell())
        shell->handle(this, FXSEL(TK_SEL_HOTKEY, 0), ptr);
    return 1;
}

long FXKTextView::onHotKeyRelease(FXObject*, FXSelector, void*) { return 1; }

long FXKTextView::onKeyRelease(FXObject* sender, FXSelector sel, void* ptr) {
    FXEvent* event = static_cast<FXEvent*>(ptr);
    if (!isEnabled())
        return 0;
    if (target && target->tryHandle(this, FXSEL(SEL_KEYRELEASE, message), ptr))
        return 1;
    // The releases match keys that onKeyPress() may have used: Tab while an item is current, the
    // arrow and page keys while the bar of their direction is shown. Consuming them keeps the base
    // class from seeing a release whose press it may never have had.
    switch (event->code) {
    case TK_KEY_Tab:
    case KEY_ISO_Left_Tab:
        if (textLayout_->hasFocusEntries() && textLayout_->getCurrentItem())
            return 1;
        break;
    case TK_KEY_Up:
    case TK_KEY_Down:
    case TK_KEY_Page_Up:
    case TK_KEY_Page_Down:
    case TK_KEY_KP_Up:
    case TK_KEY_KP_Down:
        if (vertical->shown())
            return 1;
        break;
    case TK_KEY_Left:
    case TK_KEY_Right:
    case TK_KEY_KP_Left:
    case TK_KEY_KP_Right:
        if (horizontal->shown())
            return 1;
        break;
    }
    return FXScrollArea::onKeyRelease(sender, sel, ptr);
}

// ---- Settings and tooltips --------------------------------------------------------------

long FXKTextView::onSettingChanged(FXObject*, FXSelector, void*) {
    flags |= FLAG_RECALC;
    // The last argument is true here, as in afterText(), whereas relayout() passes false. The text
    // is laid out at the width last used; recalc() then drops the remembered measurements, so
    // later size queries measure again.
    textLayout_->layoutIfDirty(layoutWidth_, std::max(0, height - marginTop_ - marginBottom_), true);
    recalc();
    update();
    return 1;
}

long FXKTextView::onQueryTip(FXObject* sender, FXSelector sel, void* ptr) {
    // The base class answers when no tip is due or the window does not exist yet. A key press and
    // a click both clear FLAG_TIP, so neither is followed at once by a tip from the text.
    if (!(flags & FLAG_TIP) || !id())
        return FXScrollArea::onQueryTip(sender, sel, ptr);
    FXint x, y;
    FXuint buttons;
    // The pointer is asked for directly, and its window position must be converted because
    // tooltips are looked up in content coordinates.
    getCursorPosition(x, y, buttons);
    windowToContent(x, y);
    const FXKTextTooltip* tip = textLayout_->tooltipAt(x, y);
    if (!tip)
        return FXScrollArea::onQueryTip(sender, sel, ptr);
    // Markup tooltips are shown as their text: the stock tooltip is plain.
    FXString text = tip->text.toUTF8();
    sender->handle(this, FXSEL(SEL_COMMAND, TK_ID_SETSTRINGVALUE), &text);
    return 1;
}

} // namespace FX
