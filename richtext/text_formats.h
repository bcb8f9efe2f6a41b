// The format classes of the markup's tags, beside the flag-setting ones of
// text_format.h. Each is a stateless prototype in the tag table; open and
// close work on the args record and answer an action code.
#pragma once

#include <fox-1.6/fx.h>

#include "richtext/text_format.h"

namespace FX {

// Colours, background images and block attributes, shared by the formats
// that derive from it.
class FXKTextFormatColor : public FXKTextFormat {
public:
    FXuint close(FXKTextFormatArgs&) override { return kActionNone; }

    // "#RRGGBB", "0xBBGGRR" (the toolkit's layout) or a stock colour name
    // (unknown names give the owned value 0).
    static FXColorHandle parseColor(FXKTextFormatArgs& args, const FXWString& text);
    // The first qualifying colour pair (any colour name when `wanted` is
    // empty); true when found.
    static bool getColorAttribute(FXKTextFormatArgs& args, FXColor& out, const FXWString& wanted);
    static bool getAnyColorAttribute(FXKTextFormatArgs& args, FXColor& out) {
        return getColorAttribute(args, out, FXWString());
    }
    static void applyColorAttributes(FXKTextFormatArgs& args, FXKTextLayoutNode* node,
                                     FXKTextStyleState* style);
    // Into the target, or (null) into the current node's background.
    static void applyBackgroundImage(FXKTextFormatArgs& args, FXKTextBackground* target);
    // Alignment and opacity into the word (null: the current node's
    // alignment word); answers the class-mask bits given.
    static FXuint applyBlockAttributes(FXKTextFormatArgs& args, FXuint* word, FXuint* mask);
};

class FXKTextFormatTextColor : public FXKTextFormatColor {
public:
    FXuint open(FXKTextFormatArgs& args) override;
    FXuint close(FXKTextFormatArgs& args) override;
};

class FXKTextFormatBackColor : public FXKTextFormatColor {
public:
    FXuint open(FXKTextFormatArgs& args) override;
};

class FXKTextFormatForeground : public FXKTextFormatColor {
public:
    FXuint open(FXKTextFormatArgs& args) override;
};

class FXKTextFormatBackground : public FXKTextFormatColor {
public:
    FXuint open(FXKTextFormatArgs& args) override;
};

class FXKTextFormatBackImage : public FXKTextFormatColor {
public:
    FXuint open(FXKTextFormatArgs& args) override;
};

class FXKTextFormatSeparator : public FXKTextFormatColor {
public:
    FXuint open(FXKTextFormatArgs& args) override;
    FXuint close(FXKTextFormatArgs& args) override;
};

// Defines a named style class.
class FXKTextFormatStyle : public FXKTextFormatBackImage {
public:
    FXuint open(FXKTextFormatArgs& args) override;
    FXuint close(FXKTextFormatArgs&) override { return kActionNone; }
    // The one saved slot of the current style: flags, the four text and
    // background colours, link text, link processor, tooltip.
    static void saveStyle(FXKTextFormatArgs& args);
    static void restoreStyle(FXKTextFormatArgs& args);
};

class FXKTextFormatLink : public FXKTextFormatStyle {
public:
    FXuint open(FXKTextFormatArgs& args) override;
    FXuint close(FXKTextFormatArgs& args) override;
};

class FXKTextFormatLayer : public FXKTextFormatStyle {
public:
    FXuint open(FXKTextFormatArgs& args) override;
    FXuint close(FXKTextFormatArgs& args) override;
};

class FXKTextFormatParagraph : public FXKTextFormatStyle {
public:
    FXuint open(FXKTextFormatArgs& args) override;
    FXuint close(FXKTextFormatArgs& args) override;
};

class FXKTextFormatTableBase : public FXKTextFormatStyle {
public:
    // Opens the block and reads the table attributes into it.
    static void applyTableAttributes(FXKTextFormatArgs& args, FXuint nodeFlags);
};

class FXKTextFormatRow : public FXKTextFormatTableBase {
public:
    FXuint open(FXKTextFormatArgs& args) override;
    FXuint close(FXKTextFormatArgs& args) override;
};

class FXKTextFormatColumn : public FXKTextFormatTableBase {
public:
    FXuint open(FXKTextFormatArgs& args) override;
    FXuint close(FXKTextFormatArgs& args) override;
};

class FXKTextFormatTable : public FXKTextFormatTableBase {
public:
    FXuint open(FXKTextFormatArgs& args) override;
    FXuint close(FXKTextFormatArgs& args) override;
};

class FXKTextFormatDiv : public FXKTextFormatTableBase {
public:
    FXuint open(FXKTextFormatArgs& args) override;
    FXuint close(FXKTextFormatArgs& args) override;
};

// Capture of icon data: "icon-src" and "icon-overlay".
class FXKTextFormatBinaryIconSource : public FXKTextFormatSimple {
public:
    FXKTextFormatBinaryIconSource() : FXKTextFormatSimple(0, 0, 0, 0) {}
    FXuint open(FXKTextFormatArgs& args) override;
    FXuint close(FXKTextFormatArgs& args) override;
};

class FXKTextFormatBinaryIconOverlay : public FXKTextFormatSimple {
public:
    FXKTextFormatBinaryIconOverlay() : FXKTextFormatSimple(0, 0, 0, 0) {}
    FXuint open(FXKTextFormatArgs& args) override;
    FXuint close(FXKTextFormatArgs& args) override;
};

class FXKTextFormatContext : public FXKTextFormatSimple {
public:
    FXKTextFormatContext() : FXKTextFormatSimple(0, 0, 0, 0) {}
    FXuint open(FXKTextFormatArgs& args) override;
    FXuint close(FXKTextFormatArgs& args) override;
};

class FXKTextFormatIndent : public FXKTextFormat {
public:
    FXuint open(FXKTextFormatArgs& args) override;
    FXuint close(FXKTextFormatArgs& args) override;
};

class FXKTextFormatHotkey : public FXKTextFormat {
public:
    FXuint open(FXKTextFormatArgs& args) override;
    FXuint close(FXKTextFormatArgs& args) override;
};

class FXKTextFormatTabpoint : public FXKTextFormat {
public:
    FXuint open(FXKTextFormatArgs& args) override;
    FXuint close(FXKTextFormatArgs& args) override;
};

class FXKTextFormatTab : public FXKTextFormat {
public:
    FXuint open(FXKTextFormatArgs&) override { return kActionTab; }
    FXuint close(FXKTextFormatArgs&) override { return kActionDropLf; }
};

class FXKTextFormatFont : public FXKTextFormat {
public:
    FXuint open(FXKTextFormatArgs& args) override;
    FXuint close(FXKTextFormatArgs& args) override;
};

class FXKTextFormatWaterImage : public FXKTextFormat {
public:
    FXuint open(FXKTextFormatArgs&) override { return kActionNone; }
    FXuint close(FXKTextFormatArgs& args) override;
};

class FXKTextFormatVPad : public FXKTextFormat {
public:
    FXuint open(FXKTextFormatArgs& args) override;
    FXuint close(FXKTextFormatArgs& args) override;
};

class FXKTextFormatAnchor : public FXKTextFormat {
public:
    FXuint open(FXKTextFormatArgs& args) override;
    FXuint close(FXKTextFormatArgs& args) override;
};

// Inserts a message of the message table.
class FXKTextFormatTag : public FXKTextFormat {
public:
    FXuint open(FXKTextFormatArgs& args) override;
    FXuint close(FXKTextFormatArgs&) override { return kActionNone; }
    bool isSimple() const override { return true; }
};

// A check box or button bound to a verb of the layout.
class FXKTextFormatControl : public FXKTextFormat {
public:
    FXuint open(FXKTextFormatArgs& args) override;
    FXuint close(FXKTextFormatArgs& args) override;
};

class FXKTextFormatHTML : public FXKTextFormat {
public:
    FXuint open(FXKTextFormatArgs& args) override;
    FXuint close(FXKTextFormatArgs& args) override;
};

// Images, animations and icons.
class FXKTextFormatGrahpicAobject : public FXKTextFormat {
public:
    // The first non-empty of "file", "href", "src"; else "*" + "field".
    static FXWString getImageSource(FXKTextFormatArgs& args, bool fieldFallback = true);
    static bool isGraphicEnabled(FXKTextFormatArgs& args);
};

class FXKTextFormatImage : public FXKTextFormatGrahpicAobject {
public:
    FXuint open(FXKTextFormatArgs& args) override;
    FXuint close(FXKTextFormatArgs& args) override;
};

class FXKTextFormatAnimation : public FXKTextFormatGrahpicAobject {
public:
    FXuint open(FXKTextFormatArgs& args) override;
    FXuint close(FXKTextFormatArgs&) override { return kActionNone; }
};

class FXKTextFormatIcon : public FXKTextFormatGrahpicAobject {
public:
    FXuint open(FXKTextFormatArgs& args) override;
    FXuint close(FXKTextFormatArgs& args) override;
};

} // namespace FX
