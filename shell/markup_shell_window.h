// FXKXMLShellWindow: the shell window whose menus, commands, category
// groups and group fonts come from a window description (a markup document
// in the vocabulary of window_description.h). It loads and frees
// descriptions, builds a named menu into the window's default menu pane,
// builds category groups with their commands, and rebuilds the commands of
// the linked document when the window is refreshed.
//
// A description belongs to whoever loaded it (freeWindowDescription); the
// window keeps nothing of it after a build returns. GUI thread only.
#pragma once

#include <fox-1.6/fx.h>

#include <string>

#include "runtime/markup/file.h"
#include "runtime/markup/xml_node.h"
#include "shell/shell_window.h"
#include "shell/window_description.h"

namespace FX {

class FXKXMLShellWindow;

// What the tree walks carry to their readers.
struct MarkupBuildContext {
    FXKXMLShellWindow* window;
    const xml_document* description;
};

class FXKXMLShellWindow : public FXKShellWindow {
    FXDECLARE(FXKXMLShellWindow)
public:
    FXKXMLShellWindow(FXApp* app, const FXString& title, FXuint options = DECOR_ALL, FXint x = 0, FXint y = 0,
                      FXint width = 0, FXint height = 0, FXint padLeft = 0, FXint padRight = 0,
                      FXint padTop = 0, FXint padBottom = 0, FXint hSpacing = 0, FXint vSpacing = 0);
    ~FXKXMLShellWindow() override;

    // Parses the stream (not closed); one that does not parse prints "Filed
    // to read resource from line %d column%d" and gives none. Without a
    // stream: a copy of the module's built-in definition, or none.
    static xml_document* loadWindowDescription(i_file* stream);
    static void freeWindowDescription(xml_document* description);

    // Builds the first root "zml:menu" of that "name" into a new default
    // menu pane; false (nothing changed) when there is none.
    bool createMenuByName(const xml_document* description, const FXWString& name);
    // Builds every root "group" (empty name; true when one was built) or the
    // first of that "name".
    bool buildGroups(const xml_document* description, const FXWString& name);

    // The walks over a "zml:menu" (the window's own menus; direct: the
    // children go straight into the container) and over a "group".
    bool buildMenuTree(FXWindow* container, const xml_node* element, bool direct);
    bool buildGroupTree(FXKShellCategoryGroup* group, const xml_node* element, bool direct);

    // The category group of a "group" element, with its caption font.
    FXKShellCategoryGroup* readGroupHeader(const xml_node& element);
    // One group item: its key, its own menu, its record, registered into
    // the group; answers the item's element there (or none).
    FXKTerminal* readMenuItem(FXKShellCategoryGroup* group, const xml_node& element,
                              const VerbDefinition& key);
    // A command for the template item of that name (or the group's own
    // element), with the next free id.
    FXKTerminal* expandTemplate(FXKShellCategoryGroup* group, const xml_document* description,
                                const std::string& name);
    void rebuildCommands();

    // Bit 0x20000: the linked document's commands are rebuilt and the shell
    // browser tells its views.
    void refresh(FXuint flags) override;
    // A freshly parsed description for the refresh to read (the caller
    // frees it); none in this class.
    virtual xml_document* getTemplateDescription();

    enum : FXuint {
        REFRESH_COMMANDS = 0x20000,
    };

protected:
    FXKXMLShellWindow() = default;
};

} // namespace FX
