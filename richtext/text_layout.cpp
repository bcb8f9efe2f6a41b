// The text layout object: construction, the document's life cycle and the
// builder operations that the formats call.
#include "richtext/text_layout.h"

#include "richtext/text_format.h"

namespace FX {

namespace {

enum : FXint {
    kStockFontNormal = 0,
    kStockFontBold = 1,
    kStockFontItalic = 2,
    kStockColorTipBack = 6,
    kStockColorTipFore = 7
};

// Base classes may name each other; a chain deeper than this is cut.
constexpr int kMaxStyleClassDepth = 16;

} // namespace

FXKTextLayout::FXKTextLayout(FXWindow* owner, FXuint options)
    : FXKVerbProcessor(owner ? owner->getApp() : nullptr),
      ownerWindow(owner),
      currentNode(&root),
      currentContext(&rootContext) {
    FXApp* app = getApp();
    defaultFont = getStockFont(app, kStockFontNormal);
    boldFont = getStockFont(app, kStockFontBold);
    italicFont = getStockFont(app, kStockFontItalic);
    textColor = FXColorHandle::stock(kStockColorTipFore);
    linkColor = FXColorHandle::owned(0xFFC00000);
    disabledLinkColor = FXColorHandle::owned(0xFF808080);
    backColor = FXColorHandle::stock(kStockColorTipBack);
    rootContext.layout = this;
    currentStyle.flags = (options & OPTION_JUSTIFY) ? FXuint(TS_ALIGN_JUSTIFY) : 0u;
    currentStyle.indent = 4;
    currentStyle.tabPoint = 8;
    storeStyleAt(0, currentStyle);
    root.style.reset(new FXKTextStyleState(currentStyle));
    FXKTextTagTable::fill();
}

FXKTextLayout::~FXKTextLayout() {
    removeAllObjects();
    for (auto& entry : imageCache) {
        if (entry.second.owned)
            delete entry.second.image;
    }
    imageCache.clear();
    text.clear();
    runs.clear();
    clearTooltips();
    root.children.clear();
    root.style.reset();
}

FXApp* FXKTextLayout::getApp() const { return getOwner(); }

void FXKTextLayout::create() {
    layoutFlags |= LAYOUT_CREATED;
    if (waterImage)
        waterImage->create();
    for (auto& entry : objects)
        entry.second->create();
    for (auto& entry : imageCache)
        entry.second.image->create();
}

void FXKTextLayout::destroy() {
    text.clear();
    runs.clear();
    removeAllObjects();
    layoutFlags &= ~LAYOUT_CREATED;
}

// ---- The document ----------------------------------------------------------------

void FXKTextLayout::clearDocument() {
    contentWidth = contentHeight = 0;
    cachedMinWidth = cachedNaturalWidth = 0;
    pieceLineCount = lineCount = 0;
    text.clear();
    runs.clear();
    removeAllObjects();
    lines.clear();
    styleClasses.clear();
    namedNodes.clear();
    measureCache.clear();
    clearTooltips();
    resetRootNode();
    root.background.reset();
    root.style.reset();
    setWaterImage(nullptr);
    rootContext.children.clear();
    namedContexts.clear();
    currentContext = &rootContext;
    resetStyles();
    nodeCounter = 0;
    anchorList.clear();
    focusList.clear();
    linkEntryStack.clear();
    currentNode = openLayoutNode(nullptr, 0, 0);
    anchorSlot = openAnchor(-1, 0, 0);
    linkSlot = openFocusEntry(0, 0, 1);
    currentItem = lastItem = nullptr;
    focusedRange = -1;
    firstVisibleNode = lastVisibleNode = nullptr;
    viewRect = FXKRect();
    capturedImageName.clear();
    capturedImageData.clear();
    capturedOverlayName.clear();
    capturedOverlayData.clear();
    captureMode = 0;
    pending = false;
}

void FXKTextLayout::endDocument() {
    FXint n = text.length();
    while (currentNode)
        currentNode = closeLayoutNode(currentNode, n);
    while (anchorSlot >= 0)
        anchorSlot = closeAnchor(anchorSlot, n);
    normalizeAllTables(&root);
    lineCount = 0;
    buildRuns(&root);
    storeStyleAt(n + 1, currentStyle);
    hoveredLinkId = -1;
    hoveredLinkNode = nullptr;
    layoutFlags |= LAYOUT_CHANGED;
}

void FXKTextLayout::resetRootNode() {
    root.children.clear();
    root.textBegin = root.textEnd = 0;
    root.firstLine = root.endLine = 0;
    root.firstRun = root.endRun = 0;
    root.cachedMinWidth = root.cachedNaturalWidth = 0;
    root.widthAttr = root.heightAttr = 0;
    root.contentHeight = 0;
    root.cellSpacing = 1;
    root.cellPadding = 0;
    root.flags = 0;
    root.align = 0;
    root.rect = FXKRect();
    root.parent = nullptr;
    root.backColor = root.hoverBackColor = root.gradientColor = FXColorHandle::owned(0);
    root.hoverGradientColor = root.textColor = root.hoverTextColor = FXColorHandle::owned(0);
    root.id = 0;
    root.style.reset(new FXKTextStyleState());
    hoveredLinkId = -1;
    hoveredLinkNode = nullptr;
}

void FXKTextLayout::resetStyles() {
    styleChanges.clear();
    FXKTextStyleState& s = currentStyle;
    s.flags = s.savedFlags = 0;
    for (FXColorHandle* c : {&s.textColor, &s.savedTextColor, &s.hoverTextColor, &s.savedHoverTextColor,
                             &s.backColor, &s.savedBackColor, &s.hoverBackColor, &s.savedHoverBackColor,
                             &s.gradientColor, &s.spareColor1, &s.hoverGradientColor, &s.spareColor2})
        *c = FXColorHandle::owned(0);
    s.indent = 0;
    s.tabPoint = 0;
    s.tooltip = s.savedTooltip = nullptr;
    s.linkText.clear();
    s.savedLinkText.clear();
    s.fontName.clear();
    storeStyleAt(0, currentStyle);
}

void FXKTextLayout::removeAllObjects() {
    // Taken out of the map first: a primitive's destroy may ask the layout.
    std::map<FXint, std::unique_ptr<FXKTextPrimitive>> gone;
    gone.swap(objects);
    for (auto& entry : gone)
        entry.second->destroy();
}

void FXKTextLayout::removeObject(FXKTextPrimitive* primitive) {
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        if (it->second.get() == primitive) {
            it->second.release();
            objects.erase(it);
            return;
        }
    }
}

void FXKTextLayout::clearTooltips() {
    tooltipRecords.clear();
    namedTooltips.clear();
}

void FXKTextLayout::addTooltip(const FXWString& name, const FXWString& tip) {
    FXWString key = FXWString(u"#") + name;
    std::unique_ptr<FXKTextTooltip>& slot = namedTooltips[key];
    // Style states may still point to the record it replaces: that one is
    // kept with the literal records until the next clear.
    if (slot)
        tooltipRecords.push_back(std::move(slot));
    slot.reset(new FXKTextTooltip(0, tip));
}

FXKTextTooltip* FXKTextLayout::findTooltip(const FXWString& key) const {
    auto it = namedTooltips.find(key);
    return it == namedTooltips.end() ? nullptr : it->second.get();
}

FXKTextTooltip* FXKTextLayout::makeTooltip(FXuint flags, const FXWString& tip) {
    tooltipRecords.emplace_back(new FXKTextTooltip(flags, tip));
    return tooltipRecords.back().get();
}

void FXKTextLayout::registerNodeId(const FXWString& name, FXKTextLayoutNode* node) {
    namedNodes[name] = node;
}

FXKTextLayoutNode* FXKTextLayout::findNode(const FXWString& name) const {
    auto it = namedNodes.find(name);
    return it == namedNodes.end() ? nullptr : it->second;
}

FXint FXKTextLayout::getHeight() const {
    if (!lines.empty())
        return contentHeight;
    FXTextMeasure* m = const_cast<FXKTextLayout*>(this)->measureFor(defaultFont);
    return m ? lineCount * m->getFontHeight() : 0;
}

void FXKTextLayout::forgetMeasurements() {
    measureCache.clear();
    cachedMinWidth = cachedNaturalWidth = 0;
    heightForWidthCache.clear();
}

FXColor FXKTextLayout::getDefaultBackColorValue() const { return backColor.resolve(getApp()); }

Processor::Ref<Processor::VerbProcessor> FXKTextLayout::getLinkProcessor() {
    return Processor::Ref<Processor::VerbProcessor>();
}

// ---- Nodes ---------------------------------------------------------------------------

FXKTextLayoutNode* FXKTextLayout::openLayoutNode(FXKTextLayoutNode* parent, FXint position, FXuint flags) {
    FXKTextLayoutNode* node;
    if (parent) {
        auto& kids = parent->children;
        auto at = kids.end();
        if (!kids.empty() && kids.back().id < 0) {
            for (at = kids.begin(); at != kids.end() && at->id >= 1; ++at) {
            }
        }
        node = &*kids.emplace(at);
    } else {
        node = &root;
    }
    node->textBegin = position;
    node->firstRun = node->endRun = -1;
    node->parent = parent;
    if (!parent) {
        if (node->style)
            *node->style = currentStyle;
        else
            node->style.reset(new FXKTextStyleState(currentStyle));
    } else {
        const FXKTextStyleState* inherited = parent->effectiveStyle();
        if (!inherited || currentStyle != *inherited)
            node->style.reset(new FXKTextStyleState(currentStyle));
        else
            node->style.reset();
    }
    node->flags = flags;
    node->align = 0;
    node->background.reset();
    node->heightAttr = 0;
    node->colspan = node->rowspan = 0;
    node->rect = FXKRect();
    node->id = ++nodeCounter;
    if (flags & TN_TABLE) {
        currentStyle.textColor = currentStyle.hoverTextColor = FXColorHandle::owned(0);
        currentStyle.backColor = currentStyle.hoverBackColor = backColor;
    }
    currentStyle.indent = 0;
    currentStyle.tabPoint = 8;
    const bool block = (flags & (TN_ROW | TN_CELL | TN_DIV)) != 0;
    if (parent) {
        node->backColor = parent->backColor;
        node->hoverBackColor = parent->hoverBackColor;
        node->textColor = parent->textColor;
        node->hoverTextColor = parent->hoverTextColor;
        if (colorValue(parent->gradientColor))
            node->flags |= TN_INHERIT_GRADIENT;
        node->flags |= parent->flags & (TN_HTML | TN_DISABLED | TN_OPAQUE);
        if (block) {
            if (parent->widthAttr >= 1) {
                node->widthAttr = parent->widthAttr;
                node->flags |= parent->flags & TN_WIDTH_PERCENT;
            } else {
                node->widthAttr = 0;
            }
            if (parent->flags & TN_UNIT_PT)
                node->flags |= TN_UNIT_PT;
            else if (parent->flags & TN_UNIT_PX)
                node->flags |= TN_UNIT_PX;
            node->align = parent->align;
            node->cellSpacing = parent->cellSpacing;
            node->cellPadding = parent->cellPadding;
        }
    } else {
        node->backColor = node->textColor = node->hoverTextColor = FXColorHandle::owned(0);
        node->hoverBackColor = backColor;
    }
    if (!parent || !block) {
        node->cellSpacing = 1;
        node->cellPadding = 0;
        node->widthAttr = 0;
    }
    storeStyleAt(position, currentStyle);
    return node;
}

FXKTextLayoutNode* FXKTextLayout::closeLayoutNode(FXKTextLayoutNode* node, FXint position) {
    if (!node)
        return nullptr;
    node->textEnd = position;
    const FXKTextStyleState* s = node->effectiveStyle();
    if (!s)
        s = root.style.get();
    if (s)
        currentStyle = *s;
    return node->parent;
}

// ---- Anchors and focus entries -----------------------------------------------------------

FXint FXKTextLayout::openAnchor(FXint slot, FXint position, FXuint flags) {
    FXint answer;
    if (slot >= 0) {
        anchorList.emplace_back();
        answer = FXint(anchorList.size()) - 1;
    } else {
        if (anchorList.empty())
            anchorList.emplace_back();
        answer = 0;
    }
    FXKTextLayoutRange& r = anchorList[answer];
    r.begin = position;
    r.end = -1;
    r.flags = flags;
    r.owner = currentNode;
    return answer;
}

FXint FXKTextLayout::closeAnchor(FXint slot, FXint position) {
    if (slot < 0 || slot >= FXint(anchorList.size()))
        return -1;
    anchorList[slot].end = position;
    return slot - 1;
}

FXint FXKTextLayout::openFocusEntry(FXint, FXint position, FXuint flags) {
    focusList.emplace_back();
    FXKTextLayoutRange& r = focusList.back();
    r.begin = position;
    r.firstNode = nodeCounter + 1;
    r.end = -1;
    r.endNode = -1;
    r.flags = flags;
    r.owner = currentNode;
    return FXint(focusList.size()) - 1;
}

FXint FXKTextLayout::closeFocusEntry(FXint, FXint position) {
    if (focusList.empty())
        return -1;
    size_t i = focusList.size() - 1;
    while (i > 0 && focusList[i].end != -1 && focusList[i].endNode != -1)
        --i;
    FXKTextLayoutRange& r = focusList[i];
    if ((r.end == -1 || r.end == -2) && (r.endNode == -1 || r.endNode == -2)) {
        r.end = position;
        r.endNode = nodeCounter + 1;
        if (r.endNode == r.firstNode)
            r.firstNode = r.endNode = -1;
    }
    return -1;
}

// ---- Style classes ---------------------------------------------------------------------

namespace {

FXWString classKey(const FXWString& tag, const FXWString& cls) { return tag + FXWString(u".") + cls; }

void applyFontRules(FXuint& flags, const FXKTextStyleClass& c) {
    if (c.mask & (TC_WEIGHT | TC_DECORATION))
        flags &= ~FXuint(0x100 | TS_BOLD | TS_ITALIC | TS_UNDERLINE);
    if (c.mask & TC_WEIGHT)
        flags |= TS_BOLD;
    if ((c.mask & TC_DECORATION) && (c.style.flags & TS_UNDERLINE))
        flags |= TS_UNDERLINE;
}

} // namespace

void FXKTextLayout::applyStyleClassToState(FXKTextStyleState& style, const FXWString& tag,
                                           const FXWString& cls) {
    struct Walk {
        FXKTextLayout* layout;
        FXKTextStyleState& style;
        void apply(const FXWString& tag, const FXWString& cls, int depth) {
            auto it = layout->styleClasses.find(classKey(tag, cls));
            if (it == layout->styleClasses.end() || depth > kMaxStyleClassDepth)
                return;
            const FXKTextStyleClass c = it->second;
            if (!c.baseClass.empty()) {
                apply(FXWString(), c.baseClass, depth + 1);
                apply(tag, c.baseClass, depth + 1);
            }
            applyFontRules(style.flags, c);
            if (c.mask & TC_TEXTCOLOR)
                style.textColor = style.hoverTextColor = c.style.textColor;
            if (c.mask & TC_HOVER_TEXTCOLOR)
                style.hoverTextColor = c.style.hoverTextColor;
            if (c.mask & TC_BACKCOLOR) {
                style.backColor = c.style.backColor;
                style.hoverBackColor = c.style.hoverBackColor;
            }
            if (c.mask & TC_GRADIENT) {
                style.gradientColor = c.style.gradientColor;
                style.hoverGradientColor = c.style.hoverGradientColor;
            }
        }
    } walk{this, style};
    walk.apply(tag, cls, 0);
}

void FXKTextLayout::applyStyleClassToNode(FXKTextLayoutNode* node, const FXWString& tag,
                                          const FXWString& cls) {
    if (!node)
        return;
    struct Walk {
        FXKTextLayout* layout;
        FXKTextLayoutNode* node;
        void apply(const FXWString& tag, const FXWString& cls, int depth) {
            auto it = layout->styleClasses.find(classKey(tag, cls));
            if (it == layout->styleClasses.end() || depth > kMaxStyleClassDepth)
                return;
            const FXKTextStyleClass c = it->second;
            if (!c.baseClass.empty()) {
                apply(FXWString(), c.baseClass, depth + 1);
                apply(tag, c.baseClass, depth + 1);
            }
            FXKTextStyleState& s = layout->currentStyle;
            applyFontRules(s.flags, c);
            if (c.mask & TC_TEXTCOLOR) {
                node->textColor = node->hoverTextColor = c.style.textColor;
                s.textColor = s.hoverTextColor = c.style.textColor;
            }
            if (c.mask & TC_HOVER_TEXTCOLOR)
                node->hoverTextColor = s.hoverTextColor = c.style.hoverTextColor;
            if (c.mask & TC_BACKCOLOR) {
                node->backColor = c.style.backColor;
                node->hoverBackColor = c.style.hoverBackColor;
            }
            if (c.mask & TC_GRADIENT) {
                node->gradientColor = c.style.gradientColor;
                node->hoverGradientColor = c.style.hoverGradientColor;
            }
            if (c.mask & (TC_IMAGE | TC_HOVER_IMAGE | TC_PLACEMENT)) {
                if (!node->background)
                    node->background.reset(new FXKTextBackground());
                if (c.mask & TC_IMAGE)
                    node->background->image = c.background.image;
                if (c.mask & TC_HOVER_IMAGE)
                    node->background->hoverImage = c.background.hoverImage;
                if (c.mask & TC_PLACEMENT)
                    node->background->placement = c.background.placement;
            }
            if (c.mask & TC_ALIGN)
                s.flags = (s.flags & ~TS_ALIGN_MASK) | (c.style.flags & TS_ALIGN_MASK);
            if (c.mask & TC_VALIGN)
                s.flags = (s.flags & ~TS_VALIGN_MASK) | (c.style.flags & TS_VALIGN_MASK);
            if (c.mask & TC_OPAQUE)
                node->flags |= TN_OPAQUE;
        }
    } walk{this, node};
    walk.apply(tag, cls, 0);
    node->align |= currentStyle.flags & (TS_ALIGN_MASK | TS_VALIGN_MASK);
}

void FXKTextLayout::storeStyleClass(const FXWString& cls, const FXWString& name,
                                    const FXKTextStyleClass& record) {
    styleClasses[classKey(cls, name)] = record;
}

} // namespace FX
