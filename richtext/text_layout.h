// One formatted text: the document text, the tree of layout nodes, the
// style changes, the hosted objects, the runs and lines, and what reading,
// laying out, painting and querying share.
//
// FXKTextLayout is a verb processor (the links of the text run verbs
// through it) and a reference-counted runtime object: make it with
// Processor::NewObject<FXKTextLayout>(window, options).
//
// The members are grouped by concern; each group says which source file
// holds its bodies (docs/richtext.md has the map):
//   construction, document and builder operations   text_layout.cpp
//   reading markup                                  text_tokenizer.cpp
//   images                                          text_images.cpp
//   units and measuring hooks                       text_runs.cpp
//   measuring, flow, tables, layout pass            the layout's own files
//   selection, focus, painting, repaint, view       the view's own files
//
// GUI thread only.
#pragma once

#include <fox-1.6/fx.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/toolkit/fxapp.h"
#include "platform/toolkit/fxdc.h"
#include "platform/toolkit/fxgeom.h"
#include "platform/toolkit/fxtext.h"
#include "platform/toolkit/fxwstring.h"
#include "richtext/text_primitive.h"
#include "richtext/text_runs.h"
#include "richtext/text_style.h"
#include "richtext/verb_binding.h"

namespace FX {

class FXKTextFormat;

// The selection of a text: begin, end and the anchor it extends from.
struct FXKTextSelection {
    FXint begin = 0;
    FXint end = 0;
    FXint anchor = 0;

    // (text_query.cpp) set: the anchor becomes b; extendTo keeps the anchor.
    void set(FXint b, FXint e);
    void extendTo(FXint position);
    void setAnchor(FXint position) { anchor = position; }
    std::pair<FXint, FXint> get() const { return {begin, end}; }
    bool hasSelection() const { return begin != end; }
};

// Paint flags handed down the painting calls.
enum : FXuint {
    kPaintTransparent = 7,       // no colour fills, gradients or first-pass images
    kPaintBackground = 8,        // nodes paint their backgrounds
    kPaintPrinting = 16,         // no watermark or selection; lines cut by the page bottom wait
    kPaintEllipsis = 32,         // the last line that fits shows "..."
    kPaintUnderline = 64,        // every run underlined
    kPaintWaterFixedX = 0x40000, // the watermark ignores the horizontal scroll offset
    kPaintWaterFixedY = 0x80000  // ... the vertical one
};

// Where rectangle a lies relative to b: 1 below, 2 right, 4 left, 8 above
// (1 or 8 combined with 2 or 4), 16 the same place.
FXuint classifyDirection(const FXKRect& a, const FXKRect& b);

// The state of a printing run: page index, the page's rectangle, carry.
struct FXKTextPageState {
    FXint page = 0;
    FXKRect rect;
    FXint carry = 0;
};

// The key of the image cache: the name and whether the alternate (icon with
// kept pixels) form was asked for.
struct FXKTextImageKey {
    FXWString name;
    bool alternate = false;
    bool operator<(const FXKTextImageKey& o) const {
        return name < o.name || (name == o.name && alternate < o.alternate);
    }
};

struct FXKTextCachedImage {
    bool owned = true;
    FXIcon* image = nullptr;
};

class FXKTextLayout : public FXKVerbProcessor {
public:
    typedef FXKTextPrimitive primitive;
    typedef FXKTextSimplePrimitive simpleprimitive;
    typedef std::map<FXint, FXKTextStyleState> StyleMap;
    // A position in the style-change map that the run builder and the
    // measuring code move along.
    typedef StyleMap::iterator StyleCursor;

    // Layout flag word bits.
    enum : FXuint {
        kLayoutCreated = 1,
        kLayoutChanged = 2
    };
    // Option bit of the constructor: text starts justified.
    enum : FXuint {
        kOptionJustify = 1
    };
    // The node tree and the context tree are at most this deep: a block or
    // context opened deeper opens nothing (and its close closes nothing), so
    // recursive walks of the trees are bounded.
    enum {
        kMaxDepth = 200
    };

    // ---- Construction and toolkit resources (text_layout.cpp) ----
    FXKTextLayout(FXWindow* owner, FXuint options = 0);
    ~FXKTextLayout() override;

    FXApp* getApp() const;
    FXWindow* getOwnerWindow() const { return ownerWindow_; }
    // The processor's core: the target of hosted controls.
    FXKVerbProcessorCore* getVerbCore() const { return getCore(); }
    // Realises the watermark, the hosted objects and the cached images.
    virtual void create();
    // Drops the document text, the runs and the hosted objects.
    virtual void destroy();
    bool isCreated() const { return (layoutFlags_ & kLayoutCreated) != 0; }

    // ---- Document and builder operations (text_layout.cpp) ----
    void clearDocument();
    void endDocument();
    void resetRootNode();
    void resetStyles();
    void removeAllObjects();
    // Leaves the map; the primitive is not deleted.
    void removeObject(FXKTextPrimitive* primitive);
    void clearTooltips();
    // Stores a tooltip under "#" + name (replacing one of that name).
    void addTooltip(const FXWString& name, const FXWString& text_);
    // A tooltip of the named-tooltip map by its key ("#" + name); null when none.
    FXKTextTooltip* findTooltip(const FXWString& key) const;
    // A record for a literal tooltip value, kept until the next clear.
    FXKTextTooltip* makeTooltip(FXuint flags, const FXWString& text_);
    void registerNodeId(const FXWString& name, FXKTextLayoutNode* node);
    FXKTextLayoutNode* findNode(const FXWString& name) const;
    // The content height of the last layout; before one, the line count
    // times the default font's height.
    FXint getHeight() const;
    bool hasFocusEntries() const { return focusList_.size() >= 2; }
    void forgetMeasurements();
    FXKTextLayoutNode* openLayoutNode(FXKTextLayoutNode* parent, FXint position, FXuint flags);
    // Ends the node at the position; the current style becomes its
    // effective style. Answers the parent (null for null).
    FXKTextLayoutNode* closeLayoutNode(FXKTextLayoutNode* node, FXint position);
    // Slots are indices into the lists; -1 stands for the list's end.
    FXint openAnchor(FXint slot, FXint position, FXuint flags);
    FXint closeAnchor(FXint slot, FXint position);
    FXint openFocusEntry(FXint slot, FXint position, FXuint flags);
    FXint closeFocusEntry(FXint slot, FXint position);
    void applyStyleClassToState(FXKTextStyleState& style, const FXWString& tag, const FXWString& cls);
    void applyStyleClassToNode(FXKTextLayoutNode* node, const FXWString& tag, const FXWString& cls);
    void storeStyleClass(const FXWString& cls, const FXWString& name, const FXKTextStyleClass& record);
    const FXColorHandle& getLinkColor() const { return linkColor_; }
    const FXColorHandle& getDisabledLinkColor() const { return disabledLinkColor_; }
    FXColor getDefaultBackColorValue() const;
    // The processor that runs links; none here.
    virtual Processor::Ref<Processor::VerbProcessor> getLinkProcessor();

    // ---- Reading markup (text_tokenizer.cpp) ----
    // Replaces the document by the markup's; answers 1.
    FXint parseMarkup(const FXWString& markup);
    FXuint splitTag(const char16_t* tag, FXint length, FXKTextFormatArgs& args);
    // True: a line feed right after the tag is dropped.
    bool consumeAction(FXuint code, FXKTextFormatArgs& args);
    // Position -1: the end. Answers the position after the object. The
    // layout takes the primitive: when it is not stored, it is deleted.
    FXint insertObject(FXint position, FXKTextPrimitive* primitive);
    FXint insertBreak(FXint position);
    FXKTextStyleState& storeStyleAt(FXint position, const FXKTextStyleState& style);
    void normalizeAllTables(FXKTextLayoutNode* node);
    void buildRuns(FXKTextLayoutNode* node);
    FXint findBreaks(FXint begin, FXint end);
    void addRun(FXKTextRun& run, StyleCursor& cursor);
    // The format of a tag name; null (and "<name>" appended to the text)
    // when the name is unknown. The close form answers null for null.
    virtual FXKTextFormat* lookupOpenTag(const char* name);
    virtual FXKTextFormat* lookupCloseTag(const char* name);
    // The args record for a tag at the current position.
    void initFormatArgs(FXKTextFormatArgs& args);

    // ---- Images (text_images.cpp) ----
    // loadImage with empty data.
    virtual FXIcon* loadImage(const FXWString& name, bool alternate);
    // From the data when given, else the resource archive, else a file of
    // the boot disk; cached under (name, alternate). Null when not found.
    virtual FXIcon* loadImage(const FXWString& name, const std::string& data, bool alternate);

    // ---- Units and measuring hooks (text_runs.cpp) ----
    // Pixels of one horizontal / vertical markup unit in the node (null: the
    // layout's default).
    FXint horizontalUnit(const FXKTextLayoutNode* node);
    FXint verticalUnit(const FXKTextLayoutNode* node);
    // Every measurement goes through measureFor. With a measure set here
    // (headless tests: the fixed-width fake font) it is used for every font.
    void setTextMeasure(FXTextMeasure* measure) { fixedMeasure_ = measure; }
    FXTextMeasure* measureFor(FXFont* font);
    // Moves the cursor to the last style change at or before the position;
    // true when it moved.
    bool seekStyle(StyleCursor& cursor, FXint position);

    // ---- Measuring, flow, tables and the layout pass (layout_*.cpp) ----
    // docs/richtext-layout.md describes them. Geometry is 32-bit content
    // coordinates; kUnboundedWidth is never stored as a node or content width.
    //
    // Node flags that mean something else on a division.
    enum : FXuint {
        kDivUniform = kNodeTable, // items share the widest item's minimum width
        kDivTable = kNodeRow,     // items are measured together
        kDivVertical = kNodeCell  // items are stacked and wrapped into columns
    };
    // The measure cache's key: the id of the node measured (0: none) and the
    // run range measured.
    typedef std::tuple<FXint, FXint, FXint> MeasureKey;
    typedef std::map<FXint, std::unique_ptr<FXKTextPrimitive>>::iterator ObjectCursor;

    // The layout pass (layout_pass.cpp). A negative width counts as 0.
    // Runs are measured again only when the document changed or when forced.
    void layout(FXint width, FXint height, bool force);
    void layoutIfDirty(FXint width, FXint height, bool force);
    // Measures the runs (and forgets measured widths) when the document
    // changed since, or when forced.
    void measureIfChanged(bool force);
    // The width the content took in the last layout.
    FXint getWidth() const { return contentWidth_; }
    // Rectangles of tables, rows and cells marked constant_x / constant_y.
    const FXKRegion& getConstantRegion() const { return constantRegion_; }
    // The view's scroll offset, subtracted from content coordinates.
    void setScrollOffset(FXint x, FXint y);
    FXColor textColourOf(const FXKTextLayoutNode* node, const FXKTextStyleState* state) const;
    FXColor backColourOf(const FXKTextLayoutNode* node, const FXKTextStyleState* state) const;
    // Moves the node's descendants (not the node; not lines or runs).
    void offsetChildren(FXint dx, FXint dy, FXKTextLayoutNode* node);
    // Empties the node's sizes (deep: its descendants' too) and the size
    // caches of its ancestors.
    void resetNodeMetrics(FXKTextLayoutNode* node, bool deep);
    // Height 0: the node's own height.
    void alignCellContent(FXKTextLayoutNode* node, FXint height);
    void alignTablesInCells(FXKTextLayoutNode* node);
    void alignTablesInCell(FXKTextLayoutNode* node);
    void growAncestors(FXKTextLayoutNode* node);
    void placeBackgrounds(FXKTextLayoutNode* node);
    void placeBackground(FXKTextLayoutNode* node);
    void placeObjects(FXint& right, FXint& second);
    void placeObjectsIn(FXKTextLayoutNode* node, ObjectCursor& cursor, FXint& right, FXint& second);
    void placeObjectsOnLines(FXint first, FXint end, FXKTextLayoutNode* node, ObjectCursor& cursor,
                             FXint& right, FXint& second);
    void collapseHiddenNodes(FXKTextLayoutNode* node);

    // Measuring and size queries (layout_measure.cpp). Each answers the
    // minimum width and fills minimum and natural width.
    FXint measureNode(FXint& minimum, FXint& natural, FXKTextLayoutNode* node, FXint first, FXint end,
                      FXint keyFirst, FXint keySecond);
    FXint measureText(FXint& minimum, FXint& natural, FXKTextLayoutNode* node, FXint first, FXint end,
                      FXint keyFirst, FXint keySecond);
    FXint cachedMeasure(FXint& minimum, FXint& natural, FXKTextLayoutNode* node);
    // The node's width attribute in pixels; 0 for a percentage or none.
    FXint fixedWidthOf(FXKTextLayoutNode* node);
    // Lays a copy of the tree out at the width and leaves the layout as it was.
    void measureAt(FXint width, FXint& contentWidth, FXint& contentHeight);
    FXint getMinWidth();
    FXint getMaxWidth();
    FXint getHeightForWidth(FXint width);

    // Runs and the flow of blocks (layout_flow.cpp).
    FXFont* fontForStyle(const FXKTextStyleState& style);
    bool fontChangesIn(const FXKTextRun& run, StyleCursor current, StyleCursor next) const;
    bool colourChangesIn(const FXKTextRun& run, StyleCursor current, StyleCursor next) const;
    // The hosted object at the position; null when there is none.
    FXKTextPrimitive* findObject(FXint position) const;
    void measureRuns(FXint first, FXint end);
    // Answers the y below the node's content. `right` is the right-edge
    // output, `second` the second width output.
    FXint layoutFlow(FXint& right, FXint& second, FXint x, FXint y, FXint width, FXint height,
                     FXKTextLayoutNode* node, StyleCursor& cursor);
    FXint layoutLines(FXint& right, FXint& minimum, FXint x, FXint y, FXint width, FXint first, FXint end,
                      FXint keyFirst, FXint keySecond, FXKTextLayoutNode* node, StyleCursor& cursor);
    FXint finishLine(FXint rightEdge, StyleCursor& cursor, FXint stretch, FXint firstRun, FXint lastRun,
                     FXint& baseline, FXKTextLayoutNode* node);
    FXint nextTabStop(StyleCursor& cursor, FXint x);
    FXint runWidth(const FXKTextRun& run, FXKTextLayoutNode* node);
    FXint runHeight(const FXKTextRun& run, FXKTextLayoutNode* node);
    FXint layoutLayer(FXint x, FXint y, FXint width, FXKTextLayoutNode* node, StyleCursor& cursor);
    // A style's indent in pixels (0 unless kStyleIndent is set).
    FXint indentPixels(const FXKTextStyleState* style);

    // Tables and divisions (layout_grid.cpp, layout_rows.cpp).
    // Inserts the span placeholders of a table, at most
    // kMaxSpanPlaceholders in a document (spans past them count as 1).
    void normalizeTableSpans(FXKTextLayoutNode* table);
    enum : FXint {
        kMaxSpanPlaceholders = 65536
    };
    FXint spanPlaceholderBudget_ = kMaxSpanPlaceholders; // left for this document
    FXint layoutDiv(FXint& right, FXint& second, FXint x, FXint y, FXint width, FXKTextLayoutNode* div,
                    StyleCursor& cursor);
    void arrangeVerticalDivs(FXKTextLayoutNode* node);
    void arrangeVerticalDiv(FXKTextLayoutNode* div);
    void moveNodeTree(FXKTextLayoutNode* node, FXint dx, FXint dy);
    FXint layoutGrid(FXint& right, FXint& second, FXint x, FXint y, FXint width, FXKTextLayoutNode* table,
                     StyleCursor& cursor);
    // The rows of a table once its column widths are known (W, H: the
    // table's target width and height; R: its right edge so far).
    FXint layoutGridRows(FXint& right, FXint& second, FXint x, FXint y, FXint width, FXint W, FXint H,
                         FXKTextLayoutNode* table, std::vector<FXKTextLayoutNode*>& rows,
                         const std::vector<FXint>& columnWidths, FXint R, StyleCursor& cursor);
    // Extra 0: the cell's free height.
    void distributeCellHeights(FXKTextLayoutNode* cell, FXint extra);
    void giveHeightToTable(FXKTextLayoutNode* cell, FXKTextLayoutNode* table, int64_t amount);
    // Moves the children of the parent after `after` (and their descendants;
    // with their lines when asked) down by dy.
    void moveChildrenAfter(FXKTextLayoutNode* parent, const FXKTextLayoutNode* after, FXint dy,
                           bool withLines);
    void giveHeightToRow(FXKTextLayoutNode* cell, FXKTextLayoutNode* table, FXKTextLayoutNode* row,
                         FXint part);
    enum : FXint {
        kMaxHeightGifts = 100000
    };
    FXint heightGiftBudget_ = kMaxHeightGifts; // rows given height in this layout

    // ---- Painting (paint_nodes.cpp, paint_runs.cpp) ----
    // Paints the content at its origin, clipped to the rectangle; without
    // transparent, what lies outside the content gets the background.
    virtual void paint(FXKDC& dc, const FXKRect& clip, bool transparent, FXuint flags);
    // The watermark's part of the rectangle, and the foreground fill of the rest.
    virtual void paintViewBackground(FXKTextLayoutNode* node, FXKDC& dc, const FXKRect& rect, FXuint flags);
    void paintNode(FXKTextLayoutNode* node, const FXKRegion& region, FXKDC& dc, const FXKRect& rect,
                   FXuint flags);
    // Images, watermark and fill of the node behind what `remaining` still
    // holds; the parents first where the node is not opaque.
    void paintBackground(FXKTextLayoutNode* node, FXKDC& dc, const FXKRegion& clip, FXKRegion& remaining,
                         FXuint flags, bool fill, FXuint constantBits);
    // The node's gradient over the rectangle (null: the node's own).
    void fillGradient(FXKDC& dc, FXKTextLayoutNode* node, const FXKRect* rect);
    void drawBackgroundImage(FXKDC& dc, FXKTextLayoutNode* node, bool secondPass);
    FXImage* backgroundImageOf(const FXKTextLayoutNode* node) const;
    // The lines [firstLine, endLine) of the node; `region` loses what the
    // focus mark takes.
    void paintRuns(FXKTextLayoutNode* node, FXint firstLine, FXint endLine, StyleCursor& cursor, FXKDC& dc,
                   const FXKRect& rect, FXuint flags, FXKRegion& region);
    void paintSelection(const FXKTextLine& line, FXKDC& dc);
    void invertRect(const FXKRect& rect, FXKDC& dc);
    bool isFlatLook() const;
    FXColor stockColorValue(FXint number) const;
    // The layout's background colour (the default one while unset).
    FXColor layoutBackColorValue() const;
    // The link id of a style: its focus entry (-1: none).
    FXint linkIdOf(const FXKTextStyleState& style) const;

    // ---- Repaint requests, view geometry, printing (text_repaint.cpp) ----
    virtual void setOrigin(FXint x, FXint y);
    // Asks the owner window to repaint the rectangle (content coordinates).
    virtual void update(const FXKRect& rect);
    // The rectangle moved by the origin less the margins, then update.
    virtual void invalidate(const FXKRect& rect);
    // The node's parent (else the node) and its first fixed ancestor.
    void invalidateNode(FXKTextLayoutNode* node);
    void setViewRect(const FXKRect& rect);
    void placeViewImage();
    void setMargins(FXint left, FXint right, FXint top, FXint bottom);
    bool getViewImageRect(FXKRect& rect) const;
    void getConstantRegion(FXKRegion& region) const;
    void setWaterImage(FXImage* image);
    // Prints on a printer device context, page by page; a page of no size
    // prints nothing. The layout is restored afterwards.
    void paginate(FXKDC& printer);

    // ---- Hit testing, text queries and selection (text_query.cpp) ----
    FXint runAtPoint(FXint x, FXint y) const;
    FXint styleKeyOfRun(FXint index) const;
    const FXKTextStyleState* styleAtPoint(FXint x, FXint y) const;
    const FXKTextStyleState* styleAt(FXint x, FXint y, FXuint nodeMask, FXuint runMask);
    const FXKTextStyleState* linkAt(FXint x, FXint y);
    const FXKTextTooltip* tooltipAt(FXint x, FXint y);
    FXKTextLayoutNode* anchorNodeAt(FXint x, FXint y);
    const FXKTextStyleState* linkStyleAt(FXint position) const;
    const FXKTextLayoutRange* findAnchor(const FXWString& name) const;
    // Mode bit 1: the run's right edge; bit 2: the line's bottom (else top).
    void pointOfPosition(FXint position, FXint& x, FXint& y, FXuint mode) const;
    FXint charAtPoint(FXint x, FXint y);
    FXint charAtX(FXint x, FXint run);
    std::pair<FXint, FXint> runRangeAt(FXint x, FXint y);
    std::pair<FXint, FXint> nodeRangeAt(FXint x, FXint y);
    FXint textWidth(FXint from, FXint to);
    // The plain text of [from, to): tables and paragraphs on lines of their
    // own, cells ended by a space, tabs kept; blanks trimmed at both ends.
    FXWString getTextOfRange(FXint from, FXint to) const;
    FXWString getSelectedText() const;
    FXWString getAllText() const;
    bool hasSelection() const { return selection_.hasSelection(); }
    void setCaretAt(FXint x, FXint y);
    void extendSelectionTo(FXint x, FXint y);
    void selectWordAt(FXint x, FXint y);
    void selectNodeAt(FXint x, FXint y);
    void selectAll();
    void clearSelection();
    // Taken only when the colour is set.
    void setTextColor(const FXColorHandle& color);
    void setBackColor(const FXColorHandle& color);

    // ---- Focus, hover and keyboard navigation (text_focus.cpp) ----
    FXKTextLayoutNode* nodeAt(FXKTextLayoutNode* node, FXint x, FXint y);
    FXKTextLayoutNode* constantNodeAt(FXKTextLayoutNode* node, FXint x, FXint y);
    FXKTextLayoutNode* nodeById(FXint id, FXKTextLayoutNode* subtree);
    // True when a link is under the point; (-1, -1) ends hovering.
    bool hoverAt(FXint x, FXint y);
    void clearHover();
    void setCurrentItem(FXKTextLayoutNode* node);
    void setHotState(FXKTextLayoutNode* node, bool hot);
    void setHotFlagTree(FXKTextLayoutNode* node, bool hot);
    // Mode 1 forward, 2 backward, 3 back to the last item.
    FXKTextLayoutNode* moveFocus(FXint mode);
    bool moveRangeFocus(FXint mode, FXint& position);
    // Direction 1 up, 2 left, 4 right, 8 down.
    FXKTextLayoutNode* moveFocusInDirection(FXuint direction, FXint count);
    FXKTextLayoutNode* findNeighbourInDirection(FXKTextLayoutNode* node, FXuint direction,
                                                FXint minimumClass);
    FXKTextLayoutNode* getCurrentItem() const { return currentItem_; }
    const FXKTextLayoutRange* getFocusedRange() const {
        return focusedRange_ >= 0 && size_t(focusedRange_) < focusList_.size()
                   ? &focusList_[size_t(focusedRange_)]
                   : nullptr;
    }
    const FXKTextLayoutRange* getFocusEntry(FXint nodeId) const;
    bool getEntryRect(const FXKTextLayoutRange* entry, FXKRect& rect);
    bool getFocusRect(FXKRect& rect);
    bool getScrollTarget(FXKRect& rect) const;

    // ---- Helpers of painting, queries and focus ----
    struct RunPen;
    void takeStyle(RunPen& pen, StyleCursor cursor, bool setFont);
    void drawPiece(RunPen& pen, FXint x, FXint y, FXint from, FXint to, FXint lineBottom, FXKRegion& region);
    FXint pieceWidth(FXFont* font, FXint from, FXint to);
    const FXTextMeasure& measureOf(FXFont* font);
    void lineAndRunAt(FXKTextLayoutNode* node, FXint x, FXint y, FXint& line, FXint& run) const;
    void repaintOwner();
    void endHoverUnderline();
    void setHotStateAt(FXKTextLayoutNode* node, bool hot, int depth);
    FXint entryOfRange(FXint rangeIndex) const;
    void focusRange(FXint index);
    FXKRect entryNodesRect(const FXKTextLayoutRange& entry, FXKRect rect);

    // ---- Data, in the order of the layout's description ----
    FXKTextSelection selection_;
    FXWindow* ownerWindow_;
    FXuint layoutFlags_ = kLayoutChanged;
    FXFont* defaultFont_ = nullptr;
    FXFont* boldFont_ = nullptr;
    FXFont* italicFont_ = nullptr;
    FXColorHandle textColor_;
    FXColorHandle linkColor_;
    FXColorHandle disabledLinkColor_;
    FXColorHandle backColor_;
    FXint contentWidth_ = 0, contentHeight_ = 0;
    FXint cachedMinWidth_ = 0, cachedNaturalWidth_ = 0;
    std::map<FXint, FXint> heightForWidthCache_;
    FXint askedWidth_ = 0, askedHeight_ = 0;
    FXint pieceLineCount_ = 0;
    FXint lineCount_ = 0;
    FXWString text_; // the document text with its control units
    FXint nodeCounter_ = 0;
    FXint hUnit_ = 0, vUnit_ = 0; // 0: not yet measured
    FXKTextLayoutNode root_;
    FXKTextContextEntry rootContext_;
    std::vector<FXKTextLine> lines_;
    std::vector<FXKTextRun> runs_;
    std::map<MeasureKey, std::pair<FXint, FXint>> measureCache_;
    FXKTextLayoutNode* currentNode_;
    FXKTextContextEntry* currentContext_;
    StyleMap styleChanges_;
    FXKTextStyleState currentStyle_;
    FXWString capturedImageName_;
    std::string capturedImageData_;
    FXWString capturedOverlayName_;
    std::string capturedOverlayData_;
    bool pending_ = false;
    FXuint captureMode_ = 0; // 0 none, 1 icon source, 2 icon overlay
    std::map<FXKTextImageKey, FXKTextCachedImage> imageCache_;
    std::map<FXint, std::unique_ptr<FXKTextPrimitive>> objects_; // key: position of its kTextObject
    FXuint hotKey_ = 0;
    std::vector<FXKTextLayoutRange> anchorList_;
    std::vector<FXKTextLayoutRange> focusList_;
    FXint focusedRange_ = -1; // index into focusList; -1 none
    FXint anchorSlot_ = -1;   // index into anchorList; -1 the end
    FXint linkSlot_ = -1;     // index into focusList; -1 the end
    FXint hoveredLinkId_ = -1;
    FXKTextLayoutNode* hoveredLinkNode_ = nullptr;
    FXKTextLayoutNode* currentItem_ = nullptr;
    FXKTextLayoutNode* lastItem_ = nullptr;
    FXKTextLayoutNode* firstVisibleNode_ = nullptr; // "make-visible"
    FXKTextLayoutNode* lastVisibleNode_ = nullptr;
    std::map<FXWString, FXKTextStyleClass> styleClasses_; // key: class + "." + name
    FXImage* waterImage_ = nullptr;
    FXKRect waterRect_;
    FXint scrollX_ = 0, scrollY_ = 0;
    FXKRect viewRect_;
    FXKRegion constantRegion_;
    std::map<FXWString, std::unique_ptr<FXKTextTooltip>> namedTooltips_; // key: "#" + name
    std::vector<std::unique_ptr<FXKTextTooltip>> tooltipRecords_;
    std::map<FXWString, FXKTextLayoutNode*> namedNodes_;
    std::map<FXWString, FXKTextContextEntry*> namedContexts_;
    std::unique_ptr<FXKTextPageState> pageState_;
    FXint marginLeft_ = 0, marginRight_ = 0, marginTop_ = 0, marginBottom_ = 0;
    FXint originX_ = 0, originY_ = 0;
    // For each open link, innermost last: whether its open made a focus entry.
    std::vector<bool> linkEntryStack_;
    FXint suppressedNodes_ = 0;             // blocks opened past kMaxDepth, not yet closed
    FXint suppressedContexts_ = 0;          // the same for contexts
    FXTextMeasure* fixedMeasure_ = nullptr; // not owned
    std::map<FXFont*, std::unique_ptr<FXFontMeasure>> fontMeasures_;
};

} // namespace FX
