// FXKIconList's in-place editing (the editor over an item's text, committed
// to the list's target, which may refuse), the check boxes of groups kept in
// step with their items (checked, unchecked or partly checked), and the two
// bulk commands that put every item into the key-action set or take it out.
#include "browser/icon_list_edit.h"

#include <algorithm>
#include <memory>

#include "browser/icon_group.h"
#include "browser/icon_item.h"
#include "browser/icon_list.h"

namespace FX {

// Scroll bars are off because placeEditor sizes the editor itself. Wrapping is only a starting
// value, which beginEdit sets again for each edit.
FXKIconListEditFiled::FXKIconListEditFiled(FXComposite* parent, FXObject* target, FXSelector selector)
    : FXText(parent, target, selector, TEXT_WORDWRAP | VSCROLLER_NEVER | HSCROLLER_NEVER | FRAME_LINE) {
    changeWindowFlags(this, TK_FLAG_FOCUS_ENTRIES, 0);
}

namespace {

constexpr FXint kEditorColumns = 16; // the editor's default width in digits

bool wrapsIn(FXint style) { return style != FXKIconList::STYLE_LIST && style != FXKIconList::STYLE_DETAILS; }

} // namespace

// ---- editing -------------------------------------------------------------------------------------------------

void FXKIconList::editItem(const FXKBrowserItem* item, FXint column) {
    if (isEditing() || !item)
        return;
    if (FXKIconItem* element = dynamic_cast<FXKIconItem*>(findElement(item)))
        beginEdit(element, column);
}

void FXKIconList::beginEdit(FXKIconItem* element, FXint column) {
    if (isEditing() || !element || !element->getItem() || !editor_)
        return;
    stateFlags_ |= 1;
    delete editedItem_;
    // A copy owned by the list: a refresh may replace the element, and findElement can then find
    // the item's new one through it.
    editedItem_ = element->getItem()->clone();
    editedColumn_ = column;
    FXString text = element->getColumnText(column).toUTF8();
    editor_->setText(text);
    editor_->setSelection(0, editor_->getLength(), false);
    editor_->setCursorPos(editor_->getLength(), false);
    editor_->setBackColor(getColor(COLOR_BACK));
    editor_->setTextColor(getColor(COLOR_TEXT));
    editor_->setSelBackColor(getColor(COLOR_EDIT_SELECTED_BACK));
    editor_->setSelTextColor(getColor(COLOR_EDIT_SELECTED_TEXT));
    FXuint style = editor_->getTextStyle();
    editor_->setTextStyle(wrapsIn(viewStyle_) ? (style | TEXT_WORDWRAP) : (style & ~FXuint(TEXT_WORDWRAP)));
    if (currentMetrics_.font)
        editor_->setFont(currentMetrics_.font);
    editor_->setFocus();
    recalc();
    update();
}

void FXKIconList::endEdit(bool commit) {
    if (!isEditing())
        return;
    // Cleared before anything else, because the calls below can lead back here: setFocus can reach
    // onFocusSelf, which calls endEdit(true) and must return at once. It also makes placeEditor
    // hide the editor.
    stateFlags_ &= ~FXuint(1);
    FXKIconItem* element = editedItem_ ? dynamic_cast<FXKIconItem*>(findElement(editedItem_)) : nullptr;
    if (commit && element)
        handle(this, FXSEL(SEL_COMMAND, ID_COMMIT_EDIT), element);
    else
        recalc();
    // Read before placeEditor hides the editor, which can cost it the focus.
    const bool focused = editor_ && editor_->hasFocus();
    placeEditor();
    if (focused)
        setFocus();
    update();
    delete editedItem_;
    editedItem_ = nullptr;
}

FXint FXKIconList::getEditorDefaultWidth() {
    // Room for 16 digits: with a digit 7 wide and margins of 3 on each side, 16 * 7 + 6 = 118.
    const FXTextMeasure& m = measureFor(currentMetrics_.font);
    return editor_->getMarginLeft() + editor_->getMarginRight() + kEditorColumns * m.getTextWidth(u"8", 1);
}

FXint FXKIconList::getEditorHeightForWidth(FXint width) {
    // Wraps the present text at the inner width and counts the lines, at least one even for empty
    // text. Three lines of 15 with margins of 2 above and below give 49.
    const FXTextMeasure& m = measureFor(currentMetrics_.font);
    FXWordLayout layout(currentMetrics_.font, &m);
    layout.setText(FXWString::fromUTF8(editor_->getText()));
    layout.layout(std::max(1, width - editor_->getMarginLeft() - editor_->getMarginRight()));
    FXint lines = std::max(1, layout.getLineCount());
    return lines * m.getFontHeight() + editor_->getMarginTop() + editor_->getMarginBottom();
}

void FXKIconList::placeEditor() {
    if (!editor_)
        return;
    FXKIconItem* element =
        isEditing() && editedItem_ ? dynamic_cast<FXKIconItem*>(findElement(editedItem_)) : nullptr;
    if (!element) {
        editor_->hide();
        return;
    }
    FXKRect text = element->getEditRect(editedColumn_);
    FXKPoint p{text.x, text.y};
    element->toWindow(p);
    text.x = p.x;
    text.y = p.y;
    const FXint ml = editor_->getMarginLeft(), mr = editor_->getMarginRight();
    const FXint mt = editor_->getMarginTop(), mb = editor_->getMarginBottom();
    // Widened by the editor's margins so that its text lies over the item's text.
    FXKRect r(text.x - ml, text.y - mt, text.w + ml + mr, text.h + mt + mb);
    const FXint defaultWidth = getEditorDefaultWidth();
    // Here the width grows to the default but stops at the viewport's edge. With a viewport of
    // 300, r.x at 200, r.w at 60 and a default of 118, it is min(118, 99) = 99.
    if (!wrapsIn(viewStyle_)) {
        // At least the default width, but short of the viewport's last column.
        r.w = std::min(std::max(r.w, defaultWidth), getViewportWidth() - 1 - r.x);
    } else {
        // The height is computed from the width just limited, so the order matters. Text taller
        // than the editor has the editor centred on it: text 60 high and an editor of 40 move it
        // down by 10.
        r.w = std::min(r.w, defaultWidth);
        r.h = std::min(getEditorHeightForWidth(r.w), getViewportHeight() - 1 - r.y);
        if (text.h > r.h)
            r.y = text.y + (text.h - r.h) / 2;
    }
    // Near the viewport's edge the limits above can reach zero or less, hence the floor of 1.
    editor_->position(r.x, r.y, std::max(1, r.w), std::max(1, r.h));
    editor_->show();
}

long FXKIconList::onCmdCommitEdit(FXObject*, FXSelector, void* ptr) {
    FXKIconItem* element = dynamic_cast<FXKIconItem*>(static_cast<FXObject*>(ptr));
    if (!element || !editor_)
        return 0;
    FXWString old = element->getColumnText(editedColumn_);
    FXWString now = FXWString::fromUTF8(editor_->getText());
    if (old == now) {
        element->update();
        return 0;
    }
    // The target sees the element with the new text already in place. If there is no target, or it
    // does not accept the message, the old text is put back.
    element->setColumnText(editedColumn_, now);
    if (!target || !target->tryHandle(this, FXSEL(SEL_CHANGED, message), element)) {
        element->setColumnText(editedColumn_, old);
        return 0;
    }
    return 1;
}

long FXKIconList::onEditorChanged(FXObject*, FXSelector, void*) {
    recalc();
    return 1;
}

long FXKIconList::onEditorConfigure(FXObject*, FXSelector, void*) {
    if (editor_)
        FXWindow::update(editor_->getX() - 1, editor_->getY() - 1, editor_->getWidth() + 2,
                         editor_->getHeight() + 2);
    return 1;
}

long FXKIconList::onNotifyDeleted(FXObject* sender, FXSelector sel, void* ptr) {
    FXKBrowserItem* item = static_cast<FXKBrowserItem*>(ptr);
    // editedItem_ is a clone, so the match is by isEqual, not by address. The edit ends without
    // commit before the base class handles the deletion.
    if (isEditing() && item && editedItem_ && editedItem_->isEqual(item))
        endEdit(false);
    return FXKBrowserView::onNotifyDeleted(sender, sel, ptr);
}

long FXKIconList::onFocusSelf(FXObject* sender, FXSelector sel, void* ptr) {
    // Focus coming back to the list commits a running edit; with none running, endEdit returns at
    // once.
    endEdit(true);
    return FXWindow::onFocusSelf(sender, sel, ptr);
}

// ---- group check boxes ---------------------------------------------------------------------------------------

FXint FXKIconList::getGroupCheckState(FXKIconGroup* group) {
    // Yields 0 for none checked, 1 for all and 2 for some, so 2 of 3 gives 2. An empty group or a
    // missing browser gives 0.
    if (!group)
        return 0;
    FXKBrowser* b = getBrowser().Get();
    FXint all = 0, checked = 0;
    for (FXKTerminal* child : group->getChildren()) {
        const FXKBrowserViewItem* e = dynamic_cast<const FXKBrowserViewItem*>(child);
        if (!e)
            continue;
        ++all;
        if (b && e->getItem() && b->getCheck(e->getItem()) != 0)
            ++checked;
    }
    if (checked == 0)
        return 0;
    return checked == all ? 1 : 2;
}

void FXKIconList::updateGroupCheck(FXKIconGroup* group) {
    if (!group)
        return;
    FXint s = getGroupCheckState(group);
    if (group->getCheckState() == s)
        return;
    // States 1 and 0 go out as commands, which onCmdGroupCheckSet turns into setGroupCheck. State
    // 2 is set directly: setGroupCheck would take it as not 1 and, with tristate groups, uncheck
    // the items.
    if (s == 1)
        handle(this, FXSEL(SEL_COMMAND, ID_GROUP_CHECKED), group);
    else if (s == 0)
        handle(this, FXSEL(SEL_COMMAND, ID_GROUP_UNCHECKED), group);
    else
        group->setCheckState(2);
}

void FXKIconList::setGroupCheck(FXKIconGroup* group, FXint state) {
    if (!group || !(options & ICONLIST_GROUP_CHECKBOXES))
        return;
    FXKBrowser* b = getBrowser().Get();
    if ((options & ICONLIST_TRISTATE_GROUPS) && b) {
        // A copy, since setItemState may send notifications that change the group. The group's own
        // state is set after the loop, so it overrides anything updateGroupCheck worked out from a
        // half-finished pass.
        std::vector<FXKTerminal*> children = group->getChildren();
        for (FXKTerminal* child : children)
            if (const FXKBrowserViewItem* e = dynamic_cast<const FXKBrowserViewItem*>(child);
                e && e->getItem())
                b->setItemState(FXKBrowser::STATE_CHECKED, e->getItem(), state == 1, true);
    }
    group->setCheckState(state);
}

long FXKIconList::onCmdToggleGroupCheck(FXObject* sender, FXSelector sel, void* ptr) {
    FXKIconGroup* group = dynamic_cast<FXKIconGroup*>(static_cast<FXObject*>(ptr));
    if (!(options & ICONLIST_TRISTATE_GROUPS))
        return FXKBrowserView::onCmdToggleGroupCheck(sender, sel, ptr);
    if (!group)
        return 1;
    // A partly checked group counts as checked here: 0 goes to 1, while 1 and 2 go to 0.
    FXint s = group->getCheckState();
    setGroupCheck(group, s == 0 ? 1 : 0);
    if (!handle(this, FXSEL(SEL_COMMAND, s != 0 ? ID_GROUP_UNCHECKED : ID_GROUP_CHECKED), group))
        setGroupCheck(group, s);
    return 1;
}

long FXKIconList::onCmdItemCheckChanged(FXObject* sender, FXSelector sel, void* ptr) {
    // The base class handles the change first, so that the recount below sees its result.
    // updateGroupCheck ignores the null that a parent of another type gives.
    long r = FXKBrowserView::onCmdCheckChanged(sender, sel, ptr);
    if (options & ICONLIST_TRISTATE_GROUPS)
        if (FXKTerminal* e = dynamic_cast<FXKTerminal*>(static_cast<FXObject*>(ptr)))
            updateGroupCheck(dynamic_cast<FXKIconGroup*>(e->getParent()));
    return r;
}

long FXKIconList::onCmdGroupCheckSet(FXObject*, FXSelector sel, void* ptr) {
    setGroupCheck(dynamic_cast<FXKIconGroup*>(static_cast<FXObject*>(ptr)),
                  FXSELID(sel) == ID_GROUP_CHECKED ? 1 : 0);
    return 1;
}

// ---- mark and unmark all -------------------------------------------------------------------------------------

long FXKIconList::onCmdMarkAll(FXObject*, FXSelector sel, void*) {
    FXKBrowser* b = getBrowser().Get();
    if (!b)
        return 1;
    const bool mark = FXSELID(sel) == ID_MARK_ALL;
    // Items as they stand now: notifications may rebuild elements.
    std::vector<std::unique_ptr<FXKBrowserItem>> items;
    // Marking leaves out items that canActivateElement refuses; unmarking takes each element that
    // has an item, so nothing stays marked because it can no longer be activated.
    for (FXKBrowserViewIterator it = itemsBegin(); it != itemsEnd(); ++it)
        if (it.element()->getItem() && (!mark || canActivateElement(it.element())))
            items.emplace_back(it.element()->getItem()->clone());
    for (const auto& item : items)
        b->setItemState(b->getKeyActionMode(), item.get(), mark, true);
    return 1;
}

long FXKIconList::onUpdMarkAll(FXObject*, FXSelector, void*) { return 1; }

} // namespace FX
