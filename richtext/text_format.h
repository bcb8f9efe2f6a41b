// Format objects and the tag table of the rich-text markup.
//
// Every tag name maps to one stateless format object (a prototype shared by
// all layouts). The tokenizer calls its open operation for an opening tag,
// its close operation for a closing one (both for a self-closing one) and
// hands the answer, an action code, to the layout. The subclasses are in
// text_formats.h.
#pragma once

#include <fox-1.6/fx.h>

#include <string>

#include "platform/toolkit/fxwstring.h"
#include "richtext/text_style.h"

namespace FX {

class FXKVerbProcessorCore;
class FXKTextLayout;
class FXKTextPrimitive;

// What the layout does after a tag.
enum : FXuint {
    kActionNone = 0,
    kActionBreak = 1, // a line break
    kActionTab = 2,
    kActionTable = 3,
    kActionRow = 4,
    kActionRowEnd = 5, // a following line feed is dropped (so for 7, 8, 11)
    kActionCell = 6,
    kActionCellEnd = 7,
    kActionTableEnd = 8,
    kActionObject = 9,
    kActionNowrap = 10,
    kActionDropLf = 11,
    kActionAnchor = 12,
    kActionAnchorEnd = 13,
    kActionInsertText = 14, // the args' tag text goes into the document
    kActionUnknown = 18
};

class FXKTextFormat {
public:
    virtual FXuint open(FXKTextFormatArgs& args) = 0;
    virtual FXuint close(FXKTextFormatArgs& args) = 0;
    // Kept for its answers; nothing asks it.
    virtual bool isSimple() const { return false; }
    virtual ~FXKTextFormat();

    // ---- Attributes shared by the format bodies ----
    // The string after the first position i < count equal to `name` (values
    // and empty strings count as positions too); else `fallback`.
    static FXWString getAttribute(const FXWString& name, const FXKTextFormatArgs& args,
                                  const FXWString& fallback = FXWString());
    // The same as 8-bit (UTF-8) text.
    static std::string getAttributeNarrow(const FXWString& name, const FXKTextFormatArgs& args,
                                          const std::string& fallback = std::string());
    // parseLength of the attribute's value; else `fallback`.
    static FXuint getLengthAttribute(FXKTextFormatArgs& args, const FXWString& name, FXuint fallback);
    // An unsigned number (base 0, digits up to the first other character);
    // a "pt" or "px" suffix marks the unit on the current node.
    static FXuint parseLength(FXKTextFormatArgs& args, const FXWString& text);
    // Opens a node with the flags and applies "class"/"style" and "id".
    static void openBlock(FXKTextFormatArgs& args, FXuint nodeFlags);
    // Closes the current node.
    static void closeBlock(FXKTextFormatArgs& args);
    // Inserts a hosted object at the args position (advanced past it). The
    // layout takes the primitive in every case.
    static void insertObject(FXKTextFormatArgs& args, FXKTextPrimitive* primitive);
    static FXuint verbIdOf(FXKTextFormatArgs& args, const std::string& verb);
    static FXKVerbProcessorCore* verbCoreOf(FXKTextFormatArgs& args);
};

// Sets and clears style-flag bits: open: flags = (flags & ~mask) | value;
// close: flags &= ~value.
class FXKTextFormatSimple : public FXKTextFormat {
public:
    FXKTextFormatSimple(FXuint value, FXuint mask, FXuint openCode, FXuint closeCode)
        : value_(value), mask_(mask), openCode_(openCode), closeCode_(closeCode) {}
    FXuint open(FXKTextFormatArgs& args) override;
    FXuint close(FXKTextFormatArgs& args) override;
    bool isSimple() const override { return true; }

protected:
    FXuint value_, mask_, openCode_, closeCode_;
};

// Bold, italic, shadow, underline.
class FXKTextFormatSimpleOutline : public FXKTextFormatSimple {
public:
    explicit FXKTextFormatSimpleOutline(FXuint bit) : FXKTextFormatSimple(bit, 0, 0, 0) {}
    bool isSimple() const override { return false; }
};

// The module's tag table: lower-cased tag name -> prototype. Filled by the
// first layout (or by fill()); emptied at module unload.
class FXKTextTagTable {
public:
    // Fills the table once; later calls do nothing. GUI thread.
    static void fill();
    static bool isFilled();
    // Null when the name is not in the table.
    static FXKTextFormat* find(const FXWString& name);
    static size_t size();
};

} // namespace FX
