// The text layout object: construction, the document's life cycle and the
// builder operations that the formats call.
#include "richtext/text_layout.h"

#include "richtext/text_format.h"

namespace FX {

namespace {

// Two separate index spaces: the first three values go to getStockFont, the last two to
// FXColorHandle::stock.
enum : FXint {
    kStockFontNormal = 0,
    kStockFontBold = 1,
    kStockFontItalic = 2,
    kStockColorTipBack = 6,
    kStockColorTipFore = 7
};

// Base classes may name each other; a chain deeper than this is cut.
constexpr int kMaxStyleClassDepth = 8;

} // namespace

// currentNode_ and currentContext_ point at members of this same object, so a bytewise copy of a
// layout would still refer to the first one. A null owner is accepted here and leaves the base
// class with a null app.
FXKTextLayout::FXKTextLayout(FXWindow* owner, FXuint options)
    : FXKVerbProcessor(owner ? owner->getApp() : nullptr),
      ownerWindow_(owner),
      currentNode_(&root_),
      currentContext_(&rootContext_) {
    FXApp* app = getApp();
    defaultFont_ = getStockFont(app, kStockFontNormal);
    boldFont_ = getStockFont(app, kStockFontBold);
    italicFont_ = getStockFont(app, kStockFontItalic);
    textColor_ = FXColorHandle::stock(kStockColorTipFore);
    linkColor_ = FXColorHandle::owned(0xFFC00000);
    disabledLinkColor_ = FXColorHandle::owned(0xFF808080);
    backColor_ = FXColorHandle::stock(kStockColorTipBack);
    rootContext_.layout = this;
    currentStyle_.flags = (options & kOptionJustify) ? FXuint(kStyleAlignJustify) : 0u;
    currentStyle_.indent = 4;
    currentStyle_.tabPoint = 8;
    storeStyleAt(0, currentStyle_);
    root_.style.reset(new FXKTextStyleState(currentStyle_));
    FXKTextTagTable::fill();
}

// Primitives go first, while text, runs and images still exist, because their destroy may call
// back into the layout. Only cache entries marked as owned are deleted, and loadImage marks its
// entries that way.
FXKTextLayout::~FXKTextLayout() {
    removeAllObjects();
    for (auto& entry : imageCache_) {
        if (entry.second.owned)
            delete entry.second.image;
    }
    imageCache_.clear();
    text_.clear();
    runs_.clear();
    clearTooltips();
    root_.children.clear();
    root_.style.reset();
}

FXApp* FXKTextLayout::getApp() const { return getOwner(); }

// The created flag is raised before the calls below, then everything already loaded is created:
// the water image, the embedded objects and the cached images.
void FXKTextLayout::create() {
    layoutFlags_ |= kLayoutCreated;
    if (waterImage_)
        waterImage_->create();
    for (auto& entry : objects_)
        entry.second->create();
    for (auto& entry : imageCache_)
        entry.second.image->create();
}

// Drops the text, the runs and the embedded objects, but leaves the node tree, the style classes
// and the image cache in place.
void FXKTextLayout::destroy() {
    text_.clear();
    runs_.clear();
    removeAllObjects();
    layoutFlags_ &= ~kLayoutCreated;
}

// ---- The document ----------------------------------------------------------------

void FXKTextLayout::clearDocument() {
    // Brings the layout back to an empty document with the root node already open, ready for the
    // builder calls. The order in the second half matters: styles, counters and lists are reset
    // first, because the three open calls further down read them.
    contentWidth_ = contentHeight_ = 0;
    cachedMinWidth_ = cachedNaturalWidth_ = 0;
    pieceLineCount_ = lineCount_ = 0;
    text_.clear();
    runs_.clear();
    removeAllObjects();
    lines_.clear();
    styleClasses_.clear();
    // These are plain pointers into the node tree, so they must not outlive the children that
    // resetRootNode frees.
    namedNodes_.clear();
    measureCache_.clear();
    spanPlaceholderBudget_ = kMaxSpanPlaceholders;
    clearTooltips();
    resetRootNode();
    root_.background.reset();
    root_.style.reset();
    setWaterImage(nullptr);
    rootContext_.children.clear();
    namedContexts_.clear();
    currentContext_ = &rootContext_;
    resetStyles();
    // Must be zero before the root is opened: the root then gets id 1, and the focus entry opened
    // after it starts at node 2.
    nodeCounter_ = 0;
    anchorList_.clear();
    focusList_.clear();
    linkEntryStack_.clear();
    suppressedNodes_ = suppressedContexts_ = 0;
    // The root copies currentStyle_, so resetStyles has to run before this. The anchor and the
    // focus entry below record currentNode_ as their owner, so it has to be set before them.
    currentNode_ = openLayoutNode(nullptr, 0, 0);
    anchorSlot_ = openAnchor(-1, 0, 0);
    linkSlot_ = openFocusEntry(0, 0, 1);
    currentItem_ = lastItem_ = nullptr;
    focusedRange_ = -1;
    firstVisibleNode_ = lastVisibleNode_ = nullptr;
    viewRect_ = FXKRect();
    capturedImageName_.clear();
    capturedImageData_.clear();
    capturedOverlayName_.clear();
    capturedOverlayData_.clear();
    captureMode_ = 0;
    pending_ = false;
}

// Closes whatever the builder left open, then turns the finished tree into runs. Afterwards
// currentNode_ is null and anchorSlot_ is -1.
void FXKTextLayout::endDocument() {
    // The loop ends because each close either uses up one suppressed open or moves to the parent,
    // and the root's parent is null. With two suppressed opens and a current node three levels
    // deep, root included, it runs five times.
    FXint n = text_.length();
    while (currentNode_)
        currentNode_ = closeLayoutNode(currentNode_, n);
    while (anchorSlot_ >= 0)
        anchorSlot_ = closeAnchor(anchorSlot_, n);
    normalizeAllTables(&root_);
    lineCount_ = 0;
    buildRuns(&root_);
    // Closing the root above has put its style back into currentStyle_, so the record one past the
    // last character carries the root style.
    storeStyleAt(n + 1, currentStyle_);
    hoveredLinkId_ = -1;
    hoveredLinkNode_ = nullptr;
    layoutFlags_ |= kLayoutChanged;
}

// The root is a member and is reused from document to document, so its fields are put back by
// hand; its children are freed here.
void FXKTextLayout::resetRootNode() {
    root_.children.clear();
    root_.textBegin = root_.textEnd = 0;
    root_.firstLine = root_.endLine = 0;
    root_.firstRun = root_.endRun = 0;
    root_.cachedMinWidth = root_.cachedNaturalWidth = 0;
    root_.widthAttr = root_.heightAttr = 0;
    root_.contentHeight = 0;
    root_.cellSpacing = 1;
    root_.cellPadding = 0;
    root_.flags = 0;
    root_.align = 0;
    root_.rect = FXKRect();
    root_.parent = nullptr;
    root_.backColor = root_.hoverBackColor = root_.gradientColor = FXColorHandle::owned(0);
    root_.hoverGradientColor = root_.textColor = root_.hoverTextColor = FXColorHandle::owned(0);
    root_.id = 0;
    root_.style.reset(new FXKTextStyleState());
    // The hovered node may be one of the children just freed, so the pointer is dropped with them.
    hoveredLinkId_ = -1;
    hoveredLinkNode_ = nullptr;
}

// Empties the list of style changes and zeroes the current style, then records that style at
// position 0 so that the list has a starting entry again.
void FXKTextLayout::resetStyles() {
    styleChanges_.clear();
    FXKTextStyleState& s = currentStyle_;
    s.flags = s.savedFlags = 0;
    for (FXColorHandle* c : {&s.textColor, &s.savedTextColor, &s.hoverTextColor, &s.savedHoverTextColor,
                             &s.backColor, &s.savedBackColor, &s.hoverBackColor, &s.savedHoverBackColor,
                             &s.gradientColor, &s.spareColor1, &s.hoverGradientColor, &s.spareColor2})
        *c = FXColorHandle::owned(0);
    s.indent = 0;
    s.tabPoint = 0;
    // The tooltip pointers are not owned by the style; clearDocument has already freed the records
    // they pointed to.
    s.tooltip = s.savedTooltip = nullptr;
    s.linkText.clear();
    s.savedLinkText.clear();
    s.fontName.clear();
    storeStyleAt(0, currentStyle_);
}

void FXKTextLayout::removeAllObjects() {
    // Taken out of the map first: a primitive's destroy may ask the layout.
    std::map<FXint, std::unique_ptr<FXKTextPrimitive>> gone;
    // While the destroy calls run, objects_ is empty, so a removeObject call made from one of them
    // finds nothing and releases nothing. The primitives are freed when the local map goes out of
    // scope.
    gone.swap(objects_);
    for (auto& entry : gone)
        entry.second->destroy();
}

// Takes the primitive out of the map without deleting it: after this call the caller is
// responsible for its lifetime. A pointer that is not in the map is ignored.
void FXKTextLayout::removeObject(FXKTextPrimitive* primitive) {
    for (auto it = objects_.begin(); it != objects_.end(); ++it) {
        if (it->second.get() == primitive) {
            it->second.release();
            objects_.erase(it);
            return;
        }
    }
}

// Frees every tooltip record, named and literal. Style states keep raw pointers to them, so they
// must be reset or discarded along with this call.
void FXKTextLayout::clearTooltips() {
    tooltipRecords_.clear();
    namedTooltips_.clear();
}

void FXKTextLayout::addTooltip(const FXWString& name, const FXWString& tip) {
    // The stored key carries a leading "#": the name "a" is found again only by asking findTooltip
    // for "#a".
    FXWString key = FXWString(u"#") + name;
    std::unique_ptr<FXKTextTooltip>& slot = namedTooltips_[key];
    // Style states may still point to the record it replaces: that one is
    // kept with the literal records until the next clear.
    if (slot)
        tooltipRecords_.push_back(std::move(slot));
    slot.reset(new FXKTextTooltip(0, tip));
}

FXKTextTooltip* FXKTextLayout::findTooltip(const FXWString& key) const {
    auto it = namedTooltips_.find(key);
    return it == namedTooltips_.end() ? nullptr : it->second.get();
}

// The returned pointer stays good while more records are added, since each record has its own
// allocation; it ends with clearTooltips.
FXKTextTooltip* FXKTextLayout::makeTooltip(FXuint flags, const FXWString& tip) {
    tooltipRecords_.emplace_back(new FXKTextTooltip(flags, tip));
    return tooltipRecords_.back().get();
}

void FXKTextLayout::registerNodeId(const FXWString& name, FXKTextLayoutNode* node) {
    // A repeated name replaces the earlier node, so the last one registered is found.
    namedNodes_[name] = node;
}

FXKTextLayoutNode* FXKTextLayout::findNode(const FXWString& name) const {
    auto it = namedNodes_.find(name);
    return it == namedNodes_.end() ? nullptr : it->second;
}

// Until lines have been laid out the height is an estimate from the default font: 5 lines at a
// font height of 16 give 80. Without a measure for that font the answer is 0.
FXint FXKTextLayout::getHeight() const {
    if (!lines_.empty())
        return contentHeight_;
    FXTextMeasure* m = const_cast<FXKTextLayout*>(this)->measureFor(defaultFont_);
    return m ? lineCount_ * m->getFontHeight() : 0;
}

void FXKTextLayout::forgetMeasurements() {
    measureCache_.clear();
    cachedMinWidth_ = cachedNaturalWidth_ = 0;
    heightForWidthCache_.clear();
}

FXColor FXKTextLayout::getDefaultBackColorValue() const { return backColor_.resolve(getApp()); }

// The reference returned here is empty, so a caller has to test it before use.
Processor::Ref<Processor::VerbProcessor> FXKTextLayout::getLinkProcessor() {
    return Processor::Ref<Processor::VerbProcessor>();
}

// ---- Nodes ---------------------------------------------------------------------------

FXKTextLayoutNode* FXKTextLayout::openLayoutNode(FXKTextLayoutNode* parent, FXint position, FXuint flags) {
    // The depth counts the parent and all its ancestors. At kMaxDepth no node is made: the parent
    // itself is returned and the open is counted, so that the matching closeLayoutNode can be
    // swallowed and opens and closes stay paired.
    if (parent) {
        FXint depth = 0;
        for (const FXKTextLayoutNode* n = parent; n; n = n->parent)
            ++depth;
        if (depth >= kMaxDepth) {
            ++suppressedNodes_;
            return parent;
        }
    }
    FXKTextLayoutNode* node;
    if (parent) {
        auto& kids = parent->children;
        auto at = kids.end();
        // Children with a negative id stay at the end. With ids 2, 5, -1 the new node goes in
        // before -1; when the last child's id is not negative it is simply appended.
        if (!kids.empty() && kids.back().id < 0) {
            for (at = kids.begin(); at != kids.end() && at->id >= 1; ++at) {
            }
        }
        // Nodes are referred to by address, from parent, currentNode_ and namedNodes_, so the
        // children container must not move its elements on insertion.
        node = &*kids.emplace(at);
    } else {
        node = &root_;
    }
    node->textBegin = position;
    node->firstRun = node->endRun = -1;
    node->parent = parent;
    if (!parent) {
        if (node->style)
            *node->style = currentStyle_;
        else
            node->style.reset(new FXKTextStyleState(currentStyle_));
    } else {
        // A node stores a style of its own only when it differs from the inherited one. This must
        // happen before currentStyle_ is altered below: closeLayoutNode restores this style, so an
        // indent of 4 in force at the open returns at the close although it is set to 0 in
        // between.
        const FXKTextStyleState* inherited = parent->effectiveStyle();
        if (!inherited || currentStyle_ != *inherited)
            node->style.reset(new FXKTextStyleState(currentStyle_));
        else
            node->style.reset();
    }
    node->flags = flags;
    node->align = 0;
    node->background.reset();
    node->heightAttr = 0;
    node->colspan = node->rowspan = 0;
    node->rect = FXKRect();
    node->id = ++nodeCounter_;
    // Content of a table starts with no text colour of its own and the layout's background. The
    // table node has already saved the surrounding style, which comes back when it closes.
    if (flags & kNodeTable) {
        currentStyle_.textColor = currentStyle_.hoverTextColor = FXColorHandle::owned(0);
        currentStyle_.backColor = currentStyle_.hoverBackColor = backColor_;
    }
    currentStyle_.indent = 0;
    currentStyle_.tabPoint = 8;
    const bool block = (flags & (kNodeRow | kNodeCell | kNodeDiv)) != 0;
    if (parent) {
        node->backColor = parent->backColor;
        node->hoverBackColor = parent->hoverBackColor;
        node->textColor = parent->textColor;
        node->hoverTextColor = parent->hoverTextColor;
        // The gradient colours themselves are not copied; the flag only notes that the parent has
        // one.
        if (colorValue(parent->gradientColor))
            node->flags |= kNodeInheritGradient;
        node->flags |= parent->flags & (kNodeHtml | kNodeDisabled | kNodeOpaque);
        // Rows, cells and divs also take over size, unit, alignment and cell spacing. A parent
        // width of 50 with kNodeWidthPercent gives the child 50 percent as well, while a width
        // below 1 becomes 0.
        if (block) {
            if (parent->widthAttr >= 1) {
                node->widthAttr = parent->widthAttr;
                node->flags |= parent->flags & kNodeWidthPercent;
            } else {
                node->widthAttr = 0;
            }
            if (parent->flags & kNodeUnitPt)
                node->flags |= kNodeUnitPt;
            else if (parent->flags & kNodeUnitPx)
                node->flags |= kNodeUnitPx;
            node->align = parent->align;
            node->cellSpacing = parent->cellSpacing;
            node->cellPadding = parent->cellPadding;
        }
    } else {
        node->backColor = node->textColor = node->hoverTextColor = FXColorHandle::owned(0);
        node->hoverBackColor = backColor_;
    }
    // The exact opposite of the block case above, so spacing, padding and width are set once on
    // every path.
    if (!parent || !block) {
        node->cellSpacing = 1;
        node->cellPadding = 0;
        node->widthAttr = 0;
    }
    // Stored last, so text from this position on gets the altered style, not the one saved in the
    // node.
    storeStyleAt(position, currentStyle_);
    return node;
}

// Ends the node, restores the style that was current when it was opened, and returns the parent as
// the new current node. The caller has to store the result.
FXKTextLayoutNode* FXKTextLayout::closeLayoutNode(FXKTextLayoutNode* node, FXint position) {
    if (!node)
        return nullptr;
    // An open refused for depth is paid back first. After two refused opens, the next two closes
    // return the same node unchanged and the third really closes it.
    if (suppressedNodes_ > 0) {
        --suppressedNodes_;
        return node;
    }
    node->textEnd = position;
    const FXKTextStyleState* s = node->effectiveStyle();
    if (!s)
        s = root_.style.get();
    if (s)
        currentStyle_ = *s;
    return node->parent;
}

// ---- Anchors and focus entries -----------------------------------------------------------

FXint FXKTextLayout::openAnchor(FXint slot, FXint position, FXuint flags) {
    // Only the sign of the slot matters: a negative one takes entry 0, creating it if needed and
    // overwriting it otherwise, and any other appends a new entry.
    FXint answer;
    if (slot >= 0) {
        anchorList_.emplace_back();
        answer = FXint(anchorList_.size()) - 1;
    } else {
        if (anchorList_.empty())
            anchorList_.emplace_back();
        answer = 0;
    }
    FXKTextLayoutRange& r = anchorList_[answer];
    r.begin = position;
    r.end = -1;
    r.flags = flags;
    r.owner = currentNode_;
    return answer;
}

FXint FXKTextLayout::closeAnchor(FXint slot, FXint position) {
    if (slot < 0 || slot >= FXint(anchorList_.size()))
        return -1;
    // The answer is the next lower slot, and -1 after slot 0, which is what ends the loop in
    // endDocument.
    anchorList_[slot].end = position;
    return slot - 1;
}

FXint FXKTextLayout::openFocusEntry(FXint, FXint position, FXuint flags) {
    focusList_.emplace_back();
    FXKTextLayoutRange& r = focusList_.back();
    r.begin = position;
    // The id the next opened node will get, not that of an existing node. The value -1 in the end
    // fields marks the entry as still open.
    r.firstNode = nodeCounter_ + 1;
    r.end = -1;
    r.endNode = -1;
    r.flags = flags;
    r.owner = currentNode_;
    return FXint(focusList_.size()) - 1;
}

FXint FXKTextLayout::closeFocusEntry(FXint, FXint position) {
    if (focusList_.empty())
        return -1;
    size_t i = focusList_.size() - 1;
    while (i > 0 && focusList_[i].end != -1 && focusList_[i].endNode != -1)
        --i;
    FXKTextLayoutRange& r = focusList_[i];
    if ((r.end == -1 || r.end == -2) && (r.endNode == -1 || r.endNode == -2)) {
        r.end = position;
        // The node range is half open. If the counter was 7 at the open and two nodes followed, it
        // runs from 8 up to but not including 10. If no node was opened, both values are equal and
        // are set to -1.
        r.endNode = nodeCounter_ + 1;
        if (r.endNode == r.firstNode)
            r.firstNode = r.endNode = -1;
    }
    return -1;
}

// ---- Style classes ---------------------------------------------------------------------

namespace {

// The tag "td" and class "big" give "td.big"; an empty tag gives ".big", the form for a class that
// is not tied to a tag.
FXWString classKey(const FXWString& tag, const FXWString& cls) { return tag + FXWString(u".") + cls; }

void applyFontRules(FXuint& flags, const FXKTextStyleClass& c) {
    // Either bit first drops the font flags gathered so far, those from base classes included, so
    // the class replaces them instead of adding to them.
    if (c.mask & (kClassWeight | kClassDecoration))
        flags &= ~FXuint(0x100 | kStyleBold | kStyleItalic | kStyleUnderline);
    if (c.mask & kClassWeight)
        flags |= kStyleBold;
    if ((c.mask & kClassDecoration) && (c.style.flags & kStyleUnderline))
        flags |= kStyleUnderline;
}

// The class of the key (tag, cls): its base class first (without tag, then
// with it), then `apply` on the class itself.
template <class F>
void forEachStyleClass(const std::map<FXWString, FXKTextStyleClass>& classes, const FXWString& tag,
                       const FXWString& cls, int depth, F&& apply) {
    // For "td.big" with the base "red" the order is ".red", "td.red", "td.big", so the more
    // specific class overwrites the others. The depth limit also ends a cycle of base classes. One
    // class can be visited more than once, so apply must give the same result when repeated.
    auto it = classes.find(classKey(tag, cls));
    if (it == classes.end() || depth > kMaxStyleClassDepth)
        return;
    const FXKTextStyleClass& c = it->second;
    if (!c.baseClass.empty()) {
        forEachStyleClass(classes, FXWString(), c.baseClass, depth + 1, apply);
        forEachStyleClass(classes, tag, c.baseClass, depth + 1, apply);
    }
    apply(c);
}

} // namespace

// Applies only fonts and colours to the given state; alignment, images and opacity in a class have
// no effect here.
void FXKTextLayout::applyStyleClassToState(FXKTextStyleState& style, const FXWString& tag,
                                           const FXWString& cls) {
    forEachStyleClass(styleClasses_, tag, cls, 0, [&](const FXKTextStyleClass& c) {
        applyFontRules(style.flags, c);
        if (c.mask & kClassTextcolor)
            style.textColor = style.hoverTextColor = c.style.textColor;
        // Comes after the text colour, which also sets the hover colour; the other way round a
        // class with both would lose its hover colour.
        if (c.mask & kClassHoverTextcolor)
            style.hoverTextColor = c.style.hoverTextColor;
        if (c.mask & kClassBackcolor) {
            style.backColor = c.style.backColor;
            style.hoverBackColor = c.style.hoverBackColor;
        }
        if (c.mask & kClassGradient) {
            style.gradientColor = c.style.gradientColor;
            style.hoverGradientColor = c.style.hoverGradientColor;
        }
    });
}

// Writes to the node and to currentStyle_ together: fonts and alignment bits go to the style, text
// colours to both, and backgrounds, gradients and images to the node alone.
void FXKTextLayout::applyStyleClassToNode(FXKTextLayoutNode* node, const FXWString& tag,
                                          const FXWString& cls) {
    if (!node)
        return;
    FXKTextStyleState& s = currentStyle_;
    forEachStyleClass(styleClasses_, tag, cls, 0, [&](const FXKTextStyleClass& c) {
        applyFontRules(s.flags, c);
        if (c.mask & kClassTextcolor) {
            node->textColor = node->hoverTextColor = c.style.textColor;
            s.textColor = s.hoverTextColor = c.style.textColor;
        }
        if (c.mask & kClassHoverTextcolor)
            node->hoverTextColor = s.hoverTextColor = c.style.hoverTextColor;
        if (c.mask & kClassBackcolor) {
            node->backColor = c.style.backColor;
            node->hoverBackColor = c.style.hoverBackColor;
        }
        if (c.mask & kClassGradient) {
            node->gradientColor = c.style.gradientColor;
            node->hoverGradientColor = c.style.hoverGradientColor;
        }
        // Each part is copied by its own bit, so a class that gives only a placement keeps the
        // image set by its base class.
        if (c.mask & (kClassImage | kClassHoverImage | kClassPlacement)) {
            if (!node->background)
                node->background.reset(new FXKTextBackground());
            if (c.mask & kClassImage)
                node->background->image = c.background.image;
            if (c.mask & kClassHoverImage)
                node->background->hoverImage = c.background.hoverImage;
            if (c.mask & kClassPlacement)
                node->background->placement = c.background.placement;
        }
        // The old alignment bits are masked out first, as two alignments must not be combined in
        // the flags.
        if (c.mask & kClassAlign)
            s.flags = (s.flags & ~kStyleAlignMask) | (c.style.flags & kStyleAlignMask);
        if (c.mask & kClassValign)
            s.flags = (s.flags & ~kStyleValignMask) | (c.style.flags & kStyleValignMask);
        if (c.mask & kClassOpaque)
            node->flags |= kNodeOpaque;
    });
    // Runs after all classes, and also when none matched, so the node takes the alignment then in
    // force in the current style.
    node->align |= s.flags & (kStyleAlignMask | kStyleValignMask);
}

void FXKTextLayout::storeStyleClass(const FXWString& cls, const FXWString& name,
                                    const FXKTextStyleClass& record) {
    // The first argument fills the tag part of the key: "td" and "big" are stored as "td.big".
    // Storing the same key again replaces the whole record and does not merge the two.
    styleClasses_[classKey(cls, name)] = record;
}

} // namespace FX
