// The style state and the layout tree of a formatted text.
//
//   FXKTextStyleState    what a stretch of text looks like and does
//   FXKTextTooltip       a tooltip record (owned by the layout, pointed to
//                        by style states)
//   FXKTextBackground    the placement of a node's background image
//   FXKTextLayoutNode    one block of the layout tree (root, table, row,
//                        cell, div, layer, paragraph ...)
//   FXKTextStyleClass    one "style" definition
//   FXKTextContextEntry  one "context" tag
//   FXKTextLayoutRange   an anchor or a link's focus range
//   FXKTextFormatArgs    what the tokenizer hands to a tag's format object
//
// Colours are toolkit colour handles; a colour counts as set when its value
// is not 0. Everything here is used on the GUI thread only.
#pragma once

#include <fox-1.6/fx.h>

#include <array>
#include <list>
#include <memory>

#include "platform/toolkit/fxapp.h"
#include "platform/toolkit/fxgeom.h"
#include "platform/toolkit/fxwstring.h"
#include "runtime/processor/verbs.h"

class xml_node;

namespace FX {

class FXKTextLayout;

// The value of a colour handle (stock colours through the running
// application); 0 means "not set".
FXColor colorValue(const FXColorHandle& color);

// Style flags of FXKTextStyleState::flags.
enum : FXuint {
    kStyleAlignMask = 0x3, // 0 left, 1 right, 2 centre, 3 justify
    kStyleAlignRight = 0x1,
    kStyleAlignCenter = 0x2,
    kStyleAlignJustify = 0x3,
    kStyleValignMask = 0x30, // 0 top, 16 centre, 32 bottom
    kStyleValignCenter = 0x10,
    kStyleValignBottom = 0x20,
    kStyleBold = 0x200,
    kStyleItalic = 0x400,
    kStyleUnderline = 0x800,
    kStyleShadow = 0x1000,
    kStyleLink = 0x2000, // also while a hosted control is open
    kStyleIndent = 0x4000,
    kStyleNowrap = 0x8000,
    kStyleFlatLink = 0x10000,       // hover state follows the link's nodes
    kStyleMarked = 0x20000,         // inside an anchor or an enabled link
    kStyleTooltip = 0x80000,        // a tooltip is present
    kStyleOpaque = 0x100000,        // block attribute "opaque"
    kStyleHoverUnderline = 0x200000 // underlined only while hovered
};

// Node flags of FXKTextLayoutNode::flags.
enum : FXuint {
    kNodeP = 0x1,       // opened by "p" (with kNodeParagraph)
    kNodeTable = 0x2,   // on a div: uniform width
    kNodeRow = 0x4,     // on a div: "table"
    kNodeCell = 0x8,    // on a div: vertical
    kNodeHot = 0x10,    // hovered or focused
    kNodeHtml = 0x20,   // lengths in pixels; the markup's line feeds are ignored
    kNodeStyled = 0x40, // received a "style" definition
    kNodeParagraph = 0x80,
    kNodeDisabled = 0x100,
    kNodeWidthPercent = 0x200,
    kNodeHeightPercent = 0x400,
    kNodeColspan = 0x800,
    kNodeRowspan = 0x1000,
    kNodePlaceholder = 0x2000, // stands in a row for a cell spanning into it
    kNodeUnitPt = 0x4000,      // the last number read for the node ended in "pt"
    kNodeUnitPx = 0x8000,      // ... in "px"
    kNodeInheritGradient = 0x10000,
    kNodeVerticalGradient = 0x20000,
    kNodeConstantX = 0x40000,
    kNodeConstantY = 0x80000,
    kNodeDiv = 0x100000,
    kNodeOpaque = 0x400000,
    kNodeHidden = 0x800000,
    kNodeLayer = 0x1000000
};

// Placement flags of FXKTextBackground::placement ("right" sets nothing).
enum : FXuint {
    kPlaceLeft = 1,
    kPlaceCenter = 2,
    kPlaceBottom = 4,
    kPlaceTop = 8,
    kPlaceCenterY = 16,
    kPlaceStretch = 32,
    kPlaceTile = 64,
    kPlaceBorder = 128
};

// A tooltip: its text is markup held as an element tree when bit 0 of the
// flag word is set, else the plain text.
struct FXKTextTooltip {
    enum : FXuint {
        kMarkup = 1
    };
    FXuint flags = 0;
    FXWString text;
    std::unique_ptr<xml_node> markup;

    FXKTextTooltip();
    FXKTextTooltip(FXuint flags, const FXWString& text);
    ~FXKTextTooltip();
};

struct FXKTextStyleState {
    FXuint flags = 0;
    FXuint savedFlags = 0;
    FXColorHandle textColor;
    FXColorHandle savedTextColor;
    FXColorHandle hoverTextColor;
    FXColorHandle savedHoverTextColor;
    FXColorHandle backColor;
    FXColorHandle savedBackColor;
    FXColorHandle hoverBackColor;
    FXColorHandle savedHoverBackColor;
    FXColorHandle gradientColor;
    FXColorHandle spareColor1; // never set by markup; copied and compared
    FXColorHandle hoverGradientColor;
    FXColorHandle spareColor2;
    FXint indent = 0;    // while kStyleIndent: < 0 pixels, > 0 horizontal units
    FXint position = -1; // text position once stored in the style-change map
    FXint tabPoint = 0;
    FXKTextTooltip* tooltip = nullptr; // not owned (the layout keeps the records)
    FXKTextTooltip* savedTooltip = nullptr;
    FXWString linkText;
    FXWString savedLinkText;
    Processor::Ref<Processor::VerbProcessor> linkProcessor;
    Processor::Ref<Processor::VerbProcessor> savedLinkProcessor;
    FXWString fontName; // stock font name; empty: the default font

    // Equal when every field is: colours by value, tooltips and processors
    // by identity. The position and the saved fields take part.
    bool operator==(const FXKTextStyleState& o) const;
    bool operator!=(const FXKTextStyleState& o) const { return !(*this == o); }
};

struct FXKTextBackground {
    FXImage* image = nullptr; // not owned (the layout's image cache)
    FXImage* hoverImage = nullptr;
    FXuint placement = 0;
    FXKRect rect; // filled by placement during layout
};

struct FXKTextLayoutNode {
    FXint id = 0; // a placeholder carries the id of the cell spanning it
    FXint textBegin = 0, textEnd = 0;
    FXint firstLine = 0, endLine = 0;
    FXint firstRun = 0, endRun = 0;
    FXint cachedMinWidth = 0, cachedNaturalWidth = 0; // 0/0: not measured
    FXint widthAttr = 0;                              // kNodeWidthPercent: percent
    FXint heightAttr = 0;                             // kNodeHeightPercent: percent
    FXint contentHeight = 0;
    FXuchar cellPadding = 0;
    FXuchar cellSpacing = 0;
    FXuchar colspan = 0;
    FXuchar rowspan = 0;
    FXuint flags = 0;
    FXuint align = 0;                         // alignment bits as in the style flags; kStyleOpaque
    FXKRect rect;                             // content coordinates
    std::unique_ptr<FXKTextStyleState> style; // only when it differs from the parent's
    // Children by value, in document order. A list: nodes never move, so
    // pointers to them stay valid while later nodes are added.
    std::list<FXKTextLayoutNode> children;
    FXKTextLayoutNode* parent = nullptr; // a placeholder: the spanning cell
    std::unique_ptr<FXKTextBackground> background;
    FXColorHandle backColor;
    FXColorHandle hoverBackColor;
    FXColorHandle gradientColor;
    FXColorHandle hoverGradientColor;
    FXColorHandle textColor;
    FXColorHandle hoverTextColor;

    FXKTextLayoutNode() = default;
    // Deep copy; placeholders are linked to the cells of the copy's table.
    FXKTextLayoutNode(const FXKTextLayoutNode& o);
    FXKTextLayoutNode& operator=(const FXKTextLayoutNode& o);

    // The own style state, else the nearest ancestor's; null when none.
    const FXKTextStyleState* effectiveStyle() const;
    FXKTextStyleState* effectiveStyle();

private:
    void copyFrom(const FXKTextLayoutNode& o);
};

// The property bits of FXKTextStyleClass::mask.
enum : FXuint {
    kClassAlign = 0x1,
    kClassValign = 0x2,
    kClassBackcolor = 0x4,
    kClassGradient = 0x20,
    kClassImage = 0x40,
    kClassHoverImage = 0x80,
    kClassPlacement = 0x700,
    kClassTextcolor = 0x1000,
    kClassHoverTextcolor = 0x2000,
    kClassDecoration = 0x4000,
    kClassWeight = 0x8000,
    kClassOpaque = 0x20000
};

struct FXKTextStyleClass {
    FXKTextStyleState style;
    FXWString baseClass;
    FXuint mask = 0;
    FXKTextBackground background;
};

struct FXKTextContextEntry {
    FXKTextLayout* layout = nullptr;
    FXKTextLayoutNode* node = nullptr; // current at the open
    FXKTextContextEntry* parent = nullptr;
    std::list<FXKTextContextEntry> children; // entries never move
    FXuint spare = 0;
    FXint begin = 0;
    FXint end = 0;
    FXint nodeCounterOpen = 0;
    FXint nodeCounterClose = 0;
    FXKTextStyleState style; // in force at the open; restored at the close
};

// An anchor or a link's focus range. Its nodes are those with ids from
// firstNode to endNode - 1 (-1: none).
struct FXKTextLayoutRange {
    FXint begin = -1;
    FXint end = -1; // -1 while open
    FXint firstNode = -1;
    FXint endNode = -1;
    FXWString name;
    FXuint flags = 0;
    FXKTextLayoutNode* owner = nullptr; // current when the entry was opened
};

// The strings of one tag: [0] the lower-cased name, then the attribute
// names and values. The splitter fills at most kTagStrings - 1 of them; the
// last one always stays empty, so reading the string after any name is safe.
enum {
    kTagStrings = 24
};

// The record a format's open and close operations get.
struct FXKTextFormatArgs {
    FXKTextLayout* layout = nullptr;
    FXKTextStyleState* style = nullptr; // the layout's current style; edited in place
    std::array<FXWString, kTagStrings> strings;
    FXint count = 0;                    // index of the last string
    FXKTextLayoutNode** node = nullptr; // the layout's current-node slot
    FXint position = 0;                 // text position at the tag
    FXint* anchorSlot = nullptr;        // index into the anchor list (-1: end)
    FXint* linkSlot = nullptr;          // index into the focus list (-1: end)
    FXWString tagText;                  // text to insert (action 14)
};

} // namespace FX
