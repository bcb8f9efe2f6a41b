// The style state and the layout-tree records.
#include "richtext/text_style.h"

#include "runtime/markup/xml_node.h"

namespace FX {

// Compares style states and copies layout nodes so that a copied tree stands on its own. Copying a
// node copies its children first, each through the same routine, and then corrects the parent
// links from the bottom up. Style lookup follows those links, so a wrong parent would also give a
// node the wrong style.
FXColor colorValue(const FXColorHandle& color) {
    return color.isStock() ? color.resolve(FXApp::instance()) : color.ownedValue();
}

// Constructors and destructor are defined here because the header only declares xml_node, and
// deleting the owned tree needs the full type.
FXKTextTooltip::FXKTextTooltip() = default;
FXKTextTooltip::FXKTextTooltip(FXuint flags_, const FXWString& text_) : flags(flags_), text(text_) {}
FXKTextTooltip::~FXKTextTooltip() = default;

bool FXKTextStyleState::operator==(const FXKTextStyleState& o) const {
    if (flags != o.flags || savedFlags != o.savedFlags)
        return false;
    // The two lists are compared index by index, so a new colour field must go into both at the
    // same place. Values are compared, not handles: a stock colour equals an owned one that
    // resolves to the same value.
    const FXColorHandle* a[] = {&textColor,     &savedTextColor, &hoverTextColor,     &savedHoverTextColor,
                                &backColor,     &savedBackColor, &hoverBackColor,     &savedHoverBackColor,
                                &gradientColor, &spareColor1,    &hoverGradientColor, &spareColor2};
    const FXColorHandle* b[] = {&o.textColor,           &o.savedTextColor,      &o.hoverTextColor,
                                &o.savedHoverTextColor, &o.backColor,           &o.savedBackColor,
                                &o.hoverBackColor,      &o.savedHoverBackColor, &o.gradientColor,
                                &o.spareColor1,         &o.hoverGradientColor,  &o.spareColor2};
    for (size_t i = 0; i < sizeof(a) / sizeof(a[0]); ++i) {
        if (colorValue(*a[i]) != colorValue(*b[i]))
            return false;
    }
    return indent == o.indent && position == o.position && tabPoint == o.tabPoint && tooltip == o.tooltip &&
           savedTooltip == o.savedTooltip && linkText == o.linkText && savedLinkText == o.savedLinkText &&
           linkProcessor.Get() == o.linkProcessor.Get() &&
           savedLinkProcessor.Get() == o.savedLinkProcessor.Get() && fontName == o.fontName;
}

FXKTextLayoutNode::FXKTextLayoutNode(const FXKTextLayoutNode& o) { copyFrom(o); }

FXKTextLayoutNode& FXKTextLayoutNode::operator=(const FXKTextLayoutNode& o) {
    if (this != &o)
        copyFrom(o);
    return *this;
}

namespace {

// The cell of the given id with a span among the children of the rows of
// `table`; null when none.
FXKTextLayoutNode* findSpanningCell(FXKTextLayoutNode* table, FXint id) {
    if (!table)
        return nullptr;
    for (FXKTextLayoutNode& row : table->children) {
        for (FXKTextLayoutNode& cell : row.children) {
            if (cell.id == id && (cell.flags & (kNodeColspan | kNodeRowspan)) &&
                !(cell.flags & kNodePlaceholder))
                return &cell;
        }
    }
    return nullptr;
}

} // namespace

void FXKTextLayoutNode::copyFrom(const FXKTextLayoutNode& o) {
    id = o.id;
    textBegin = o.textBegin;
    textEnd = o.textEnd;
    firstLine = o.firstLine;
    endLine = o.endLine;
    firstRun = o.firstRun;
    endRun = o.endRun;
    cachedMinWidth = o.cachedMinWidth;
    cachedNaturalWidth = o.cachedNaturalWidth;
    widthAttr = o.widthAttr;
    heightAttr = o.heightAttr;
    contentHeight = o.contentHeight;
    cellPadding = o.cellPadding;
    cellSpacing = o.cellSpacing;
    colspan = o.colspan;
    rowspan = o.rowspan;
    flags = o.flags;
    align = o.align;
    rect = o.rect;
    // The topmost copy keeps the source's parent; the copied children get theirs below.
    parent = o.parent;
    children = o.children;
    for (FXKTextLayoutNode& child : children) {
        if (child.flags & kNodePlaceholder)
            child.parent = findSpanningCell(parent, child.id);
        else
            child.parent = this;
    }
    // The placeholders in the copied rows belong to the cells of this copy,
    // not to the source's.
    for (FXKTextLayoutNode& row : children) {
        for (FXKTextLayoutNode& cell : row.children) {
            if (cell.flags & kNodePlaceholder) {
                // If cell 7 spans two rows, the placeholder with id 7 in the second row now points
                // to this copy's cell 7. Without a match, as when this node is no table, the
                // earlier link stays.
                if (FXKTextLayoutNode* spanning = findSpanningCell(this, cell.id))
                    cell.parent = spanning;
            }
        }
    }
    // The node gets its own style and background records, but the images and tooltips they point
    // to remain shared.
    style.reset(o.style ? new FXKTextStyleState(*o.style) : nullptr);
    background.reset(o.background ? new FXKTextBackground(*o.background) : nullptr);
    backColor = o.backColor;
    hoverBackColor = o.hoverBackColor;
    gradientColor = o.gradientColor;
    hoverGradientColor = o.hoverGradientColor;
    textColor = o.textColor;
    hoverTextColor = o.hoverTextColor;
}

// A placeholder's parent is its spanning cell, so it takes that cell's style before the table's.
const FXKTextStyleState* FXKTextLayoutNode::effectiveStyle() const {
    for (const FXKTextLayoutNode* n = this; n; n = n->parent) {
        if (n->style)
            return n->style.get();
    }
    return nullptr;
}

// The state returned may belong to an ancestor; editing it also changes the other nodes that
// inherit it.
FXKTextStyleState* FXKTextLayoutNode::effectiveStyle() {
    return const_cast<FXKTextStyleState*>(static_cast<const FXKTextLayoutNode*>(this)->effectiveStyle());
}

} // namespace FX
