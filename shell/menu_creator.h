// The markup menu creators: FXKXMLCreator holds what every markup-driven
// command needs (the application for icons, the verb processor for ids and
// the target) and reads the common attributes of a command element;
// FXKXMLMenuCreator turns a "zml:menu" element of a window description into
// menubar titles, cascades, commands and separators whose commands send
// their verb ids to the verb processor's core. GUI thread only.
#pragma once

#include <fox-1.6/fx.h>

#include <string>

#include "platform/toolkit/fxwstring.h"
#include "richtext/verb_binding.h"
#include "runtime/markup/xml_node.h"

namespace FX {

// What a window whose menus a creator builds offers it. The shell window
// implements it; a creator for a window without it makes no panes (so no
// titles or cascades) and no standard menus.
class FXKMarkupMenuOwner {
public:
    virtual ~FXKMarkupMenuOwner();
    // Takes a pane made for one of the window's titles or cascades; the
    // window deletes it with itself.
    virtual void adoptMenuPane(FXMenuPane* pane) = 0;
    // Kind 0: the standard toolbars submenu, made in the item's pane; kind
    // 1: the item's pane becomes the icon-view menu. Answers what was made
    // (kind 1: none).
    virtual FXWindow* createStandardMenu(FXWindow* item, FXint kind) = 0;
};

class FXKXMLCreator {
public:
    FXKXMLCreator(FXApp* app, FXKVerbProcessor* processor) : app_(app), processor_(processor) {}
    virtual ~FXKXMLCreator();
    // The icon of that resource name through the application's icon cache
    // (none when it does not load or the application keeps no cache).
    virtual FXIcon* loadIcon(const char* name, FXuint options, FXColor transparent);

    std::string readVerb(const xml_node& element) const;
    // A name the processor has not seen gets the next free id.
    FXuint getVerbId(const std::string& verb);
    FXuint readFlags(const xml_node& element, const xml_flag* table) const;
    FXWString readTitle(const xml_node& element) const;
    FXWString readHelp(const xml_node& element) const;
    FXWString readTip(const xml_node& element) const;
    // The icon of the first "zml:icon" child of the size's type (0 small,
    // 1 medium, 2 large, 3 extra); none when the child or its href is missing.
    FXIcon* readIcon(const xml_node& element, FXint sizeIndex);
    // Whether the processor has a toolkit target bound to the id.
    bool hasBinding(FXuint id) const;
    // The processor's core: the target of every command made here.
    FXObject* getTarget() const;

    FXApp* getApp() const { return app_; }
    FXKVerbProcessor* getProcessor() const { return processor_; }

private:
    FXApp* app_;
    FXKVerbProcessor* processor_;
};

class FXKXMLMenuCreator : public FXKXMLCreator {
public:
    FXKXMLMenuCreator(FXWindow* owner, FXKVerbProcessor* processor);
    ~FXKXMLMenuCreator() override;

    // A new pane for the owner (none when the owner cannot keep panes).
    FXMenuPane* createPane();
    // The pane of a title or cascade, a pane itself, else none.
    static FXMenuPane* getMenuPane(FXWindow* container);
    FXMenuPane* createTitle(FXWindow* menubar, const xml_node& element);
    FXMenuPane* createCascade(FXWindow* container, const xml_node& element);
    FXMenuCommand* createCommand(FXWindow* container, const xml_node& element);
    // A separator, only when the container's pane already holds an entry.
    FXMenuSeparator* createSeparator(FXWindow* container);
    // "toolbar": the owner's toolbars submenu in the container; "iconview":
    // the container's pane becomes the owner's icon-view menu; either answers
    // the container. Anything else, or an owner without standard menus: none.
    FXWindow* createStandardMenu(FXWindow* container, const std::string& value);
    // Builds the children of a "zml:menu" element into the container: direct
    // "zml:menu" children become titles when asMenubar, else cascades; a
    // separator only after something that was no separator. False when the
    // element is no "zml:menu".
    bool build(FXWindow* container, const xml_node* element, bool asMenubar, int depth = 0);

    // One build with a creator for the owner; asMenubar when the container
    // is a menubar.
    static bool createMenu(FXWindow* container, FXWindow* owner, FXKVerbProcessor* processor,
                           const xml_node* element);

private:
    FXWindow* owner_;
};

} // namespace FX
