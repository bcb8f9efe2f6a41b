// The vocabulary of window descriptions: the markup documents that tell a
// markup-built shell window which menus, commands, category groups, group
// fonts and item templates to make. This file holds the keyword tables, the
// readers of single elements (verb definitions, menu-command attributes,
// group headers, group items, font elements) and the lookups among the
// root's children. The walks that build windows from them are in
// markup_walk.h and menu_creator.h; docs/shell.md describes the vocabulary.
//
// Names of elements and attributes are compared as whole strings, prefix
// included ("zml:menu" must be written so); only the root's direct children
// are searched for named menus, groups and templates.
#pragma once

#include <fox-1.6/fx.h>

#include <string>

#include "platform/toolkit/fxapp.h"
#include "platform/toolkit/fxwstring.h"
#include "runtime/markup/file.h"
#include "runtime/markup/xml_node.h"
#include "shell/shell_command.h"

namespace FX {

// ---- Keyword tables (xml_attribute_flags tables) -----------------------------
enum : FXuint {
    SHELL_GROUP_COLLAPSED = 2, // the new group starts collapsed
    SHELL_GROUP_AUTOHIDE = 4,  // accepted, no effect
};
enum : FXuint {
    VERB_FLAG_DEFAULT = 1,     // the menu command is its pane's default entry
    VERB_FLAG_AUTOHIDE = 2,    // the menu command hides when disabled
    VERB_FLAG_TEXT_ALWAYS = 4, // accepted, no effect on menus
    VERB_FLAG_NO_BROWSER = 8,  // never a view control
};
extern const xml_flag kShellGroupFlags[];
extern const xml_flag kShellItemFlags[];
// Weights 100 to 900; slants as the toolkit layer numbers them ("italic"
// TK_FONT_SLANT_ITALIC, "oblique" TK_FONT_SLANT_OBLIQUE; "regular" and
// "dontcare" are 0, regular); font flags antialiased 0x800, nonantialiased
// 0x1000.
extern const xml_flag kFontWeights[];
extern const xml_flag kFontSlants[];
extern const xml_flag kFontFlags[];

// ---- Verb definitions ------------------------------------------------------------
// What a menu element of a window description says of one menu entry.
struct VerbDefinition {
    std::string verb;
    FXuint id = 0; // 0: none
    FXWString title;
    FXWString desc;
    FXWString help;
    std::string icons[4]; // resource names: 0 small, 1 medium, 2 large, 3 extra
    FXuint flags = 0;     // VERB_FLAG_*
};

// Fills the record from an element of a menu that the shell window builds
// itself; a field whose markup is missing is left as it is. Title: the
// "title" attribute, else the text of the first "title" child of "type"
// "small". Icons from "zml:icon" children: a missing medium icon takes the
// small one, a missing large one the medium one; the extra icon is not read.
bool readVerbDefinition(const xml_node& element, VerbDefinition& def);

// ---- Attributes of a markup menu command ----------------------------------------
// The "verb" attribute, or empty.
std::string readMarkupVerb(const xml_node& element);
// The "title" attribute, else the text of the first "title" child (any
// type), else empty.
FXWString readMarkupTitle(const xml_node& element);
FXWString readMarkupHelp(const xml_node& element);
// The "tip" attribute, else the help.
FXWString readMarkupTip(const xml_node& element);
// The "href" of the first "zml:icon" child whose "type" names the size
// (0 "small", 1 "medium", 2 "large", 3 "extra"); empty when none.
std::string readMarkupIconName(const xml_node& element, FXint sizeIndex);

// ---- Groups ----------------------------------------------------------------------
struct GroupHeader {
    std::string key; // "verb": groups with equal keys are one category group
    FXWString title;
    FXuint flags = 0; // SHELL_GROUP_*
};
GroupHeader readGroupHeader(const xml_node& group);

// The command key of a group item: the given key, with the "verb" attribute
// when its name is empty and the "id" attribute when its id is 0.
ShellCommandKey readItemKey(const xml_node& item, const ShellCommandKey& given);
// Every attribute of the item becomes a property of the record, then every
// child: "title", "help" and "description" set "title", "help" and "desc";
// "separator" sets the separator flag, "using_selection" clears the framed
// flag; an "icon" child of "type" "small", "large" or "extra" sets
// "icon_small", "icon_large" or "icon_extra"; any other child copies its
// attributes as "child:attribute". Children win over attributes.
void readItemProperties(const xml_node& item, ShellCommand& record);

// ---- Fonts -----------------------------------------------------------------------
// A "size" value applied to a size: "+N" adds, "-N" subtracts (both stop at
// the ends of the 32-bit range), "N" replaces, empty keeps.
FXuint applyFontSize(FXuint size, const FXWString& value);
// Reads a "font" element over a description (normally the application's
// normal font): "face", "size", "weight", "slant" and "flags"; an absent
// attribute keeps the field.
void readFontDescription(const xml_node& font, FXFontDescW& desc);
// The caption font of a group: with a non-empty "stock" attribute the named
// stock font's description (false when the application has no such font);
// else readFontDescription over `normal`.
bool readGroupFont(const xml_node& font, FXToolkitApp* app, const FXFontDescW& normal, FXFontDescW& out);

// ---- Loading ---------------------------------------------------------------------
// A description parsed from the stream (text or binary markup); the stream
// is not closed. A stream that does not parse prints "Filed to read resource
// from line %d column%d" (line, column; no line end) on the standard error
// stream and gives none. Without a stream: a copy of the module's built-in
// definition, or none when the module has none (nothing printed).
xml_document* loadWindowDescription(i_file* stream);
// Deletes a loaded description; null does nothing.
void freeWindowDescription(xml_document* description);

// ---- Lookups among the root's children --------------------------------------------
// The first root child of that element name whose "name" equals the value
// unit by unit; null when none (or no root).
const xml_node* findRootChild(const xml_node* root, const char* element, const FXWString& name);
const xml_node* findNamedMenu(const xml_node* root, const FXWString& name);

} // namespace FX
