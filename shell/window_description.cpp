/*
 * Reads the markup that describes the shell window's verbs, items, groups and fonts into plain
 * records. A description is loaded from a stream, or copied from the module's resource document,
 * and the caller owns the result. The readers then take single elements: some overlay what the
 * caller passed in, so a caller can layer defaults below the markup, while others answer a fresh
 * value that is empty when the markup says nothing. Keyword attributes go through the flag tables
 * at the top, each closed by an entry with value 0.
 */
#include "shell/window_description.h"

#include <cstdio>
#include <limits>
#include <memory>
#include <new>

#include "runtime/common/resources.h"
#include "runtime/markup/xml_reader.h"

namespace FX {

const xml_flag kShellGroupFlags[] = {
    {SHELL_GROUP_COLLAPSED, "collapsed"},
    {SHELL_GROUP_AUTOHIDE, "autohide"},
    {0, nullptr},
};

const xml_flag kShellItemFlags[] = {
    {VERB_FLAG_DEFAULT, "default"},
    {VERB_FLAG_AUTOHIDE, "autohide"},
    {VERB_FLAG_TEXT_ALWAYS, "text_always"},
    {VERB_FLAG_NO_BROWSER, "no_browser"},
    {0, nullptr},
};

// 400 and 900 have two names each, so "normal" and "regular" read as the same weight.
const xml_flag kFontWeights[] = {
    {100, "thin"},      {200, "extralight"}, {300, "light"},    {400, "normal"},
    {400, "regular"},   {500, "medium"},     {600, "demibold"}, {700, "bold"},
    {800, "extrabold"}, {900, "heavy"},      {900, "black"},    {0, nullptr},
};

// "dontcare" and "regular" are 0 (regular) and need no entry: an unknown
// keyword adds 0 as well, and a 0 value would end the table.
const xml_flag kFontSlants[] = {
    {TK_FONT_SLANT_ITALIC, "italic"},
    {TK_FONT_SLANT_OBLIQUE, "oblique"},
    {0, nullptr},
};
// The table above leaves regular out because it is 0. Should that constant change, the build stops
// here instead of reading slants wrongly.
static_assert(TK_FONT_SLANT_REGULAR == 0, "regular is the slant of no keyword");

const xml_flag kFontFlags[] = {
    {TK_FONT_ANTIALIAS, "antialiased"},
    {TK_FONT_NO_ANTIALIAS, "nonantialiased"},
    {0, nullptr},
};

namespace {

// Indexed by icon size, 0 to 3. readVerbDefinition uses the first three; readMarkupIconName uses
// all four.
const char* const kSizeNames[] = {"small", "medium", "large", "extra"};

// Tells a missing attribute from an empty one: an attribute written as empty still overrides, a
// missing one does not.
bool hasAttribute(const xml_node& node, const char* name) { return node.attributes().count(name) != 0; }

// The first child of that name whose "type" attribute is the given narrow
// value.
const xml_node* childOfType(const xml_node& node, const char* element, const char* type) {
    return xml_find_child_with_attribute(node, element, "type", FXWString::fromLatin1(type));
}

} // namespace

// Overlays def: a missing attribute leaves the field as the caller filled it, so def must be
// initialised beforehand. The title attribute wins over a title child of type small.
bool readVerbDefinition(const xml_node& element, VerbDefinition& def) {
    if (hasAttribute(element, "verb"))
        def.verb = xml_attribute_string(element, "verb", std::string());
    if (hasAttribute(element, "title"))
        def.title = xml_attribute_fxstring(element, "title", FXWString());
    else if (const xml_node* title = childOfType(element, "title", "small"))
        def.title = xml_node_text(*title);
    if (hasAttribute(element, "desc"))
        def.desc = xml_attribute_fxstring(element, "desc", FXWString());
    if (hasAttribute(element, "help"))
        def.help = xml_attribute_fxstring(element, "help", FXWString());
    for (int i = 0; i < 3; ++i) {
        // A missing size takes the next smaller one. With small "a" and large "c", the icons
        // become "a", "a", "c". A missing small icon keeps the one def came with, which then
        // carries upwards over any medium or large icon def had.
        if (const xml_node* icon = childOfType(element, "zml:icon", kSizeNames[i]))
            def.icons[i] = xml_attribute_string(*icon, "href", std::string());
        else if (i > 0)
            def.icons[i] = def.icons[i - 1];
    }
    // Replaces the earlier flags as a whole; they are not merged.
    if (hasAttribute(element, "flags"))
        def.flags = xml_attribute_flags(element, "flags", kShellItemFlags, 0);
    return true;
}

std::string readMarkupVerb(const xml_node& element) {
    return xml_attribute_string(element, "verb", std::string());
}

FXWString readMarkupTitle(const xml_node& element) {
    if (hasAttribute(element, "title"))
        return xml_attribute_fxstring(element, "title", FXWString());
    // Takes the first title child whatever its type, unlike readVerbDefinition, which wants the
    // small one.
    if (const xml_node* title = element.find_child("title"))
        return xml_node_text(*title);
    return FXWString();
}

FXWString readMarkupHelp(const xml_node& element) {
    return xml_attribute_fxstring(element, "help", FXWString());
}

FXWString readMarkupTip(const xml_node& element) {
    // A tip written as empty stays empty; only a missing tip falls back to the help text.
    if (hasAttribute(element, "tip"))
        return xml_attribute_fxstring(element, "tip", FXWString());
    return readMarkupHelp(element);
}

std::string readMarkupIconName(const xml_node& element, FXint sizeIndex) {
    // Guards the index into kSizeNames. A size without an icon gives an empty name here, with no
    // fallback to a smaller one.
    if (sizeIndex < 0 || sizeIndex > 3)
        return std::string();
    const xml_node* icon = childOfType(element, "zml:icon", kSizeNames[sizeIndex]);
    return icon ? xml_attribute_string(*icon, "href", std::string()) : std::string();
}

GroupHeader readGroupHeader(const xml_node& group) {
    GroupHeader h;
    h.flags = xml_attribute_flags(group, "flags", kShellGroupFlags, 0);
    h.title = xml_attribute_fxstring(group, "title", FXWString());
    h.key = xml_attribute_string(group, "verb", std::string());
    return h;
}

ShellCommandKey readItemKey(const xml_node& item, const ShellCommandKey& given) {
    // What the caller gave wins, and each half is filled separately. Given verb "open" and id 0,
    // an item with verb "save" and id 5 yields "open" and 5. An id of 0 counts as not given.
    ShellCommandKey key = given;
    if (key.verb.empty())
        key.verb = xml_attribute_string(item, "verb", std::string());
    if (key.id == 0)
        key.id = xml_attribute_uint(item, "id", 0);
    return key;
}

void readItemProperties(const xml_node& item, ShellCommand& record) {
    // Attributes go in before the children, so where both supply a title or help, the child's text
    // is set last.
    for (const xml_attribute& attribute : item.attributes())
        record.setProperty(std::string(attribute.name), xml_fxstring(attribute.value));
    for (const xml_node* child : item.children()) {
        const std::string name(child->name());
        if (name == "title")
            record.setProperty("title", xml_node_text(*child));
        else if (name == "help")
            record.setProperty("help", xml_node_text(*child));
        else if (name == "description")
            record.setProperty("desc", xml_node_text(*child));
        else if (name == "separator")
            record.separator = 1;
        // This chain is separate from the one above, so a title, help, description or separator
        // child also passes through it and has its attributes stored too.
        if (name == "using_selection") {
            record.framed = 0;
        } else if (name == "icon") {
            const std::string type = xml_attribute_string(*child, "type", std::string());
            const FXWString href = xml_attribute_fxstring(*child, "href", FXWString());
            if (type == "small")
                record.setProperty("icon_small", href);
            else if (type == "large")
                record.setProperty("icon_large", href);
            else if (type == "extra")
                record.setProperty("icon_extra", href);
        } else {
            // The key joins child name and attribute name: a help child with an attribute "type"
            // sets "help:type".
            for (const xml_attribute& attribute : child->attributes())
                record.setProperty(name + ":" + std::string(attribute.name), xml_fxstring(attribute.value));
        }
    }
}

// A signed value is relative, an unsigned one absolute. From size 100, "+20" gives 120, "-20"
// gives 80, "-150" stops at 0 and "90" gives 90.
FXuint applyFontSize(FXuint size, const FXWString& value) {
    if (value.empty())
        return size;
    const char16_t first = value[0];
    if (first != u'+' && first != u'-')
        return strtoul32(value.data(), nullptr, 10);
    const FXuint amount = strtoul32(value.data() + 1, nullptr, 10);
    // Compares with the room left below the maximum, because size + amount would wrap round before
    // it could be tested. A sum too large becomes the maximum.
    if (first == u'+')
        return amount > std::numeric_limits<FXuint>::max() - size ? std::numeric_limits<FXuint>::max()
                                                                  : size + amount;
    return amount > size ? 0 : size - amount;
}

void readFontDescription(const xml_node& font, FXFontDescW& desc) {
    if (hasAttribute(font, "face"))
        desc.setFace(xml_attribute_fxstring(font, "face", FXWString()));
    // Relative sizes build on desc.size, so the caller must fill desc first. A missing attribute
    // arrives as an empty string and leaves the size alone.
    desc.size = applyFontSize(desc.size, xml_attribute_fxstring(font, "size", FXWString()));
    desc.weight = xml_attribute_flags(font, "weight", kFontWeights, desc.weight);
    desc.slant = xml_attribute_flags(font, "slant", kFontSlants, desc.slant);
    desc.flags = xml_attribute_flags(font, "flags", kFontFlags, desc.flags);
}

bool readGroupFont(const xml_node& font, FXToolkitApp* app, const FXFontDescW& normal, FXFontDescW& out) {
    const std::string stock = xml_attribute_string(font, "stock", std::string());
    // Without a stock name the font is the normal one with the markup's changes on top. With one,
    // the face, size and other attributes are not read at all.
    if (stock.empty()) {
        out = normal;
        readFontDescription(font, out);
        return true;
    }
    if (!app)
        return false;
    const FXint number = app->registerStockFont(FXString(stock.c_str()), false);
    // The order of the tests matters: a negative number never reaches the lookups, and the
    // description is asked for only once the font itself was obtained.
    return number >= 0 && app->getStockFont(number) && app->getStockFontDesc(number, out);
}

xml_document* loadWindowDescription(i_file* stream) {
    if (stream) {
        std::unique_ptr<xml_document> doc(new (std::nothrow) xml_document);
        if (!doc)
            return nullptr;
        unsigned line = 0, column = 0;
        // Only a parsed document is released to the caller. On failure the unique_ptr deletes the
        // partly built one on return.
        if (parse_xml(*doc, *stream, line, column))
            return doc.release();
        std::fprintf(stderr, "Filed to read resource from line %u column%u", line, column);
        std::fflush(stderr);
        return nullptr;
    }
    Common::ModuleResourceAccessor* accessor = Common::GetResourceAccessor();
    if (!accessor || !accessor->document.root())
        return nullptr;
    // A copy is handed out, so the caller can free the result through freeWindowDescription in
    // either case without touching the module's own document.
    return new (std::nothrow) xml_document(accessor->document);
}

void freeWindowDescription(xml_document* description) { delete description; }

const xml_node* findRootChild(const xml_node* root, const char* element, const FXWString& name) {
    return root ? xml_find_child_with_attribute(*root, element, "name", name) : nullptr;
}

const xml_node* findNamedMenu(const xml_node* root, const FXWString& name) {
    return findRootChild(root, "zml:menu", name);
}

} // namespace FX
