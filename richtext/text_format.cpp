// The format base, the flag-setting formats and the tag table.
#include "richtext/text_format.h"

#include <map>
#include <memory>

#include "richtext/text_formats.h"
#include "richtext/text_layout.h"

namespace FX {

FXKTextFormat::~FXKTextFormat() = default;

FXWString FXKTextFormat::getAttribute(const FXWString& name, const FXKTextFormatArgs& args,
                                      const FXWString& fallback) {
    // The second condition keeps the value's index inside the fixed string array, whatever the
    // count says.
    for (FXint i = 0; i < args.count && i + 1 < kTagStrings; ++i) {
        if (args.strings[i] == name)
            return args.strings[i + 1];
    }
    return fallback;
}

std::string FXKTextFormat::getAttributeNarrow(const FXWString& name, const FXKTextFormatArgs& args,
                                              const std::string& fallback) {
    for (FXint i = 0; i < args.count && i + 1 < kTagStrings; ++i) {
        // The converted text lives in a temporary that ends with this statement, so it is copied
        // into the returned string.
        if (args.strings[i] == name)
            return std::string(WideToCharBuffer(args.strings[i + 1]).text());
    }
    return fallback;
}

// Goes through parseLength, so reading an attribute can also change the unit mark of the current
// node.
FXuint FXKTextFormat::getLengthAttribute(FXKTextFormatArgs& args, const FXWString& name, FXuint fallback) {
    for (FXint i = 0; i < args.count && i + 1 < kTagStrings; ++i) {
        if (args.strings[i] == name)
            return parseLength(args, args.strings[i + 1]);
    }
    return fallback;
}

FXuint FXKTextFormat::parseLength(FXKTextFormatArgs& args, const FXWString& value) {
    FXint n = value.length();
    FXKTextLayoutNode* node = args.node ? *args.node : nullptr;
    // For "12pt" the last two characters set kNodeUnitPt and clear kNodeUnitPx, and the answer is
    // 12. A plain "12" leaves the marks alone. The unit belongs to the node, not to the value: the
    // last length with a suffix decides. A percent sign is not handled here; applyTableAttributes
    // looks for it.
    if (node && n >= 2 && value[n - 2] == u'p') {
        if (value[n - 1] == u't')
            node->flags = (node->flags & ~FXuint(kNodeUnitPx)) | kNodeUnitPt;
        else if (value[n - 1] == u'x')
            node->flags = (node->flags & ~FXuint(kNodeUnitPt)) | kNodeUnitPx;
    }
    return value.getUnsignedValue(0);
}

void FXKTextFormat::openBlock(FXKTextFormatArgs& args, FXuint nodeFlags) {
    FXKTextLayout* layout = args.layout;
    // The new node replaces the current one in the args, so whatever a format sets after openBlock
    // lands on the new node.
    FXKTextLayoutNode* node = layout->openLayoutNode(*args.node, args.position, nodeFlags);
    *args.node = node;
    FXWString cls;
    bool hasClass = false;
    // "class" and "style" mean the same here, and the last one given wins. An empty id is not
    // registered.
    for (FXint i = 0; i < args.count && i + 1 < kTagStrings; ++i) {
        const FXWString& s = args.strings[i];
        if (s == FXWString(u"class") || s == FXWString(u"style")) {
            cls = args.strings[i + 1];
            hasClass = true;
        } else if (s == FXWString(u"id") && !args.strings[i + 1].empty()) {
            layout->registerNodeId(args.strings[i + 1], node);
        }
    }
    // The class is applied alone first and then together with the tag name, so the second call
    // works on top of the first. The second call is made without a class as well.
    if (hasClass)
        layout->applyStyleClassToNode(node, FXWString(), cls);
    layout->applyStyleClassToNode(node, args.strings[0], cls);
}

// The slot receives the node that closeLayoutNode hands back; later tags work on that one.
void FXKTextFormat::closeBlock(FXKTextFormatArgs& args) {
    *args.node = args.layout->closeLayoutNode(*args.node, args.position);
}

void FXKTextFormat::insertObject(FXKTextFormatArgs& args, FXKTextPrimitive* primitive) {
    args.position = args.layout->insertObject(args.position, primitive);
}

FXuint FXKTextFormat::verbIdOf(FXKTextFormatArgs& args, const std::string& verb) {
    return args.layout->getVerbId(verb);
}

FXKVerbProcessorCore* FXKTextFormat::verbCoreOf(FXKTextFormatArgs& args) {
    return args.layout->getVerbCore();
}

FXuint FXKTextFormatSimple::open(FXKTextFormatArgs& args) {
    // For "center" (value 2, mask 3) flags ending in 1 become (1 & ~3) | 2 = 2. With mask 0 the
    // bits are only added.
    args.style->flags = (args.style->flags & ~mask_) | value_;
    return openCode_;
}

FXuint FXKTextFormatSimple::close(FXKTextFormatArgs& args) {
    // Clears the bits and does not bring back what open replaced: when "center" closes, the
    // alignment is 0, whatever it was before.
    args.style->flags &= ~value_;
    return closeCode_;
}

// ---- The tag table ----------------------------------------------------------------------

namespace {

// Owns the prototypes. Every lookup hands out a pointer to the same object, so a format must keep
// no state of a single tag or layout.
struct TagTable {
    bool filled = false;
    std::map<FXWString, std::unique_ptr<FXKTextFormat>> formats;
};

TagTable& table() {
    // A function-local static is built at the first call, so the table is ready however early it
    // is asked for.
    static TagTable t;
    return t;
}

// Takes ownership of format. Adding a name a second time deletes the earlier prototype, and
// pointers from find would dangle.
void add(const char16_t* name, FXKTextFormat* format) { table().formats[FXWString(name)].reset(format); }

} // namespace

void FXKTextTagTable::fill() {
    TagTable& t = table();
    if (t.filled)
        return;
    t.filled = true;
    add(u"text", new FXKTextFormatSimple(0, 0, 0, 0));
    add(u"zml:text", new FXKTextFormatSimple(0, 0, kActionDropLf, 0));
    // Value 0 with mask 3: opening just clears both alignment bits.
    add(u"left", new FXKTextFormatSimple(0, 3, kActionDropLf, 0));
    add(u"center", new FXKTextFormatSimple(2, 3, kActionDropLf, 0));
    add(u"center_y", new FXKTextFormatSimple(16, 48, kActionDropLf, 0));
    add(u"width", new FXKTextFormatSimple(3, 3, kActionDropLf, 0));
    add(u"justify", new FXKTextFormatSimple(3, 3, kActionDropLf, 0));
    add(u"right", new FXKTextFormatSimple(1, 1, kActionDropLf, 0));
    // Two names for one tag get an object each, since each map entry owns its own.
    add(u"bold", new FXKTextFormatSimpleOutline(kStyleBold));
    add(u"b", new FXKTextFormatSimpleOutline(kStyleBold));
    add(u"italic", new FXKTextFormatSimpleOutline(kStyleItalic));
    add(u"i", new FXKTextFormatSimpleOutline(kStyleItalic));
    add(u"shadow", new FXKTextFormatSimpleOutline(kStyleShadow));
    add(u"underline", new FXKTextFormatSimpleOutline(kStyleUnderline));
    add(u"u", new FXKTextFormatSimpleOutline(kStyleUnderline));
    add(u"nowrap", new FXKTextFormatSimple(kStyleNowrap, 0, kActionNowrap, 0));
    add(u"nobr", new FXKTextFormatSimple(kStyleNowrap, 0, kActionNowrap, 0));
    // The name is a backslash and the letter n, two characters, not a line feed. The three break
    // tags answer on close only, so a self-closing tag breaks the line once.
    add(u"\\n", new FXKTextFormatSimple(0, 0, 0, kActionBreak));
    add(u"endl", new FXKTextFormatSimple(0, 0, 0, kActionBreak));
    add(u"br", new FXKTextFormatSimple(0, 0, 0, kActionBreak));
    add(u"indent", new FXKTextFormatIndent());
    add(u"background", new FXKTextFormatBackground());
    add(u"foreground", new FXKTextFormatForeground());
    add(u"backcolor", new FXKTextFormatBackColor());
    add(u"backimage", new FXKTextFormatBackImage());
    add(u"bgimage", new FXKTextFormatBackImage());
    add(u"textcolor", new FXKTextFormatTextColor());
    add(u"link", new FXKTextFormatLink());
    add(u"a", new FXKTextFormatLink());
    add(u"hotkey", new FXKTextFormatHotkey());
    add(u"tabpoint", new FXKTextFormatTabpoint());
    add(u"tab", new FXKTextFormatTab());
    add(u"row", new FXKTextFormatRow());
    add(u"tr", new FXKTextFormatRow());
    add(u"column", new FXKTextFormatColumn());
    add(u"col", new FXKTextFormatColumn());
    add(u"td", new FXKTextFormatColumn());
    add(u"table", new FXKTextFormatTable());
    add(u"layer", new FXKTextFormatLayer());
    add(u"div", new FXKTextFormatDiv());
    add(u"font", new FXKTextFormatFont());
    add(u"image", new FXKTextFormatImage());
    add(u"animation", new FXKTextFormatAnimation());
    add(u"img", new FXKTextFormatImage());
    add(u"icon", new FXKTextFormatIcon());
    add(u"icon-src", new FXKTextFormatBinaryIconSource());
    add(u"icon-overlay", new FXKTextFormatBinaryIconOverlay());
    add(u"waterimage", new FXKTextFormatWaterImage());
    add(u"separator", new FXKTextFormatSeparator());
    add(u"hr", new FXKTextFormatSeparator());
    add(u"vpad", new FXKTextFormatVPad());
    add(u"anchor", new FXKTextFormatAnchor());
    add(u"p", new FXKTextFormatParagraph());
    add(u"tag", new FXKTextFormatTag());
    add(u"control", new FXKTextFormatControl());
    add(u"html", new FXKTextFormatHTML());
    add(u"style", new FXKTextFormatStyle());
    add(u"context", new FXKTextFormatContext());
}

bool FXKTextTagTable::isFilled() { return table().filled; }

FXKTextFormat* FXKTextTagTable::find(const FXWString& name) {
    TagTable& t = table();
    // The comparison is exact, so the name has to be in lower case already. Before fill nothing is
    // found. The object stays owned by the table.
    auto it = t.formats.find(name);
    return it == t.formats.end() ? nullptr : it->second.get();
}

// Counts names, so "b" and "bold" are two.
size_t FXKTextTagTable::size() { return table().formats.size(); }

} // namespace FX
