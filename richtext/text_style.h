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
    TS_ALIGN_MASK = 0x3, // 0 left, 1 right, 2 centre, 3 justify
    TS_ALIGN_RIGHT = 0x1,
    TS_ALIGN_CENTER = 0x2,
    TS_ALIGN_JUSTIFY = 0x3,
    TS_VALIGN_MASK = 0x30, // 0 top, 16 centre, 32 bottom
    TS_VALIGN_CENTER = 0x10,
    TS_VALIGN_BOTTOM = 0x20,
    TS_BOLD = 0x200,
    TS_ITALIC = 0x400,
    TS_UNDERLINE = 0x800,
    TS_SHADOW = 0x1000,
    TS_LINK = 0x2000, // also while a hosted control is open
    TS_INDENT = 0x4000,
    TS_NOWRAP = 0x8000,
    TS_FLAT_LINK = 0x10000,       // hover state follows the link's nodes
    TS_MARKED = 0x20000,          // inside an anchor or an enabled link
    TS_TOOLTIP = 0x80000,         // a tooltip is present
    TS_OPAQUE = 0x100000,         // block attribute "opaque"
    TS_HOVER_UNDERLINE = 0x200000 // underlined only while hovered
};

// Node flags of FXKTextLayoutNode::flags.
enum : FXuint {
    TN_P = 0x1,       // opened by "p" (with TN_PARAGRAPH)
    TN_TABLE = 0x2,   // on a div: uniform width
    TN_ROW = 0x4,     // on a div: "table"
    TN_CELL = 0x8,    // on a div: vertical
    TN_HOT = 0x10,    // hovered or focused
    TN_HTML = 0x20,   // lengths in pixels; the markup's line feeds are ignored
    TN_STYLED = 0x40, // received a "style" definition
    TN_PARAGRAPH = 0x80,
    TN_DISABLED = 0x100,
    TN_WIDTH_PERCENT = 0x200,
    TN_HEIGHT_PERCENT = 0x400,
    TN_COLSPAN = 0x800,
    TN_ROWSPAN = 0x1000,
    TN_PLACEHOLDER = 0x2000, // stands in a row for a cell spanning into it
    TN_UNIT_PT = 0x4000,     // the last number read for the node ended in "pt"
    TN_UNIT_PX = 0x8000,     // ... in "px"
    TN_INHERIT_GRADIENT = 0x10000,
    TN_VERTICAL_GRADIENT = 0x20000,
    TN_CONSTANT_X = 0x40000,
    TN_CONSTANT_Y = 0x80000,
    TN_DIV = 0x100000,
    TN_OPAQUE = 0x400000,
    TN_HIDDEN = 0x800000,
    TN_LAYER = 0x1000000
};

// Placement flags of FXKTextBackground::placement ("right" sets nothing).
enum : FXuint {
    TB_LEFT = 1,
    TB_CENTER = 2,
    TB_BOTTOM = 4,
    TB_TOP = 8,
    TB_CENTER_Y = 16,
    TB_STRETCH = 32,
    TB_TILE = 64,
    TB_BORDER = 128
};

// A tooltip: its text is markup held as an element tree when bit 0 of the
// flag word is set, else the plain text.
struct FXKTextTooltip {
    enum : FXuint {
        MARKUP = 1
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
    FXint indent = 0;    // while TS_INDENT: < 0 pixels, > 0 horizontal units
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
    FXint widthAttr = 0;                              // TN_WIDTH_PERCENT: percent
    FXint heightAttr = 0;                             // TN_HEIGHT_PERCENT: percent
    FXint contentHeight = 0;
    FXuchar cellPadding = 0;
    FXuchar cellSpacing = 0;
    FXuchar colspan = 0;
    FXuchar rowspan = 0;
    FXuint flags = 0;
    FXuint align = 0;                         // alignment bits as in the style flags; TS_OPAQUE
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
    TC_ALIGN = 0x1,
    TC_VALIGN = 0x2,
    TC_BACKCOLOR = 0x4,
    TC_GRADIENT = 0x20,
    TC_IMAGE = 0x40,
    TC_HOVER_IMAGE = 0x80,
    TC_PLACEMENT = 0x700,
    TC_TEXTCOLOR = 0x1000,
    TC_HOVER_TEXTCOLOR = 0x2000,
    TC_DECORATION = 0x4000,
    TC_WEIGHT = 0x8000,
    TC_OPAQUE = 0x20000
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
