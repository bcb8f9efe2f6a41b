// Font, graphic, control and the other formats: indents, tabs, hot keys,
// fonts, images, animations, icons, controls, separators, pads, anchors,
// contexts and message-table texts.
#include "platform/toolkit/fxtext.h"
#include "platform/toolkit/fxwindow.h"
#include "richtext/text_formats.h"
#include "richtext/text_layout.h"
#include "richtext/text_objects.h"
#include "runtime/common/message_table.h"

namespace FX {

namespace {

bool is(const FXWString& s, const char16_t* text) { return s == FXWString(text); }

FXuint number(const FXWString& s) { return s.getUnsignedValue(0); }

FXWString attr(FXKTextFormatArgs& args, const char16_t* name) {
    return FXKTextFormat::getAttribute(FXWString(name), args);
}

// Both a missing slot and an empty one give null, so callers have a single case to test.
FXKTextLayoutNode* current(FXKTextFormatArgs& args) { return args.node ? *args.node : nullptr; }

// Indexes passed to getStockColorValue for the two edges of a sunken separator.
enum : FXint {
    kStockColorShadow = 3,
    kStockColorBack = 4
};

} // namespace

// ---- Inline styles ---------------------------------------------------------------------------

FXuint FXKTextFormatIndent::open(FXKTextFormatArgs& args) {
    FXKTextStyleState& s = *args.style;
    // The scan moves one string at a time and the last match wins. The second bound keeps
    // strings[i + 1] inside the array when the tag is full.
    for (FXint i = 0; i < args.count && i + 1 < kTagStrings; ++i) {
        if (!is(args.strings[i], u"value"))
            continue;
        const FXWString& value = args.strings[i + 1];
        // Clamping before the cast keeps the number in FXint range, so the negation below cannot
        // overflow. A reading of 12 stays 12, and a trailing x turns it into -12.
        s.indent = FXint(FXMIN(number(value), 0x7fffffffu));
        if (s.indent != 0) {
            s.flags |= kStyleIndent;
            if (value.length() > 0 && value[value.length() - 1] == u'x')
                s.indent = -s.indent;
        }
    }
    return kActionNone;
}

FXuint FXKTextFormatIndent::close(FXKTextFormatArgs& args) {
    // Closing goes back to no indent at all, not to the indent of an enclosing tag.
    args.style->flags &= ~FXuint(kStyleIndent);
    args.style->indent = 0;
    return kActionNone;
}

FXuint FXKTextFormatTabpoint::open(FXKTextFormatArgs& args) {
    // The 8 passed here is the same tab point that close puts back.
    args.style->tabPoint = FXint(getLengthAttribute(args, FXWString(u"value"), 8));
    return kActionNone;
}

FXuint FXKTextFormatTabpoint::close(FXKTextFormatArgs& args) {
    args.style->tabPoint = 8;
    return kActionNone;
}

FXuint FXKTextFormatHotkey::open(FXKTextFormatArgs& args) {
    // The underline belongs to the style and ends with the tag, while the hot key is stored on the
    // layout and outlives close.
    args.style->flags |= kStyleUnderline;
    args.layout->hotKey_ = fxparsehotkey(FXWString(u"\u2382"));
    return kActionNone;
}

FXuint FXKTextFormatHotkey::close(FXKTextFormatArgs& args) {
    args.style->flags &= ~FXuint(kStyleUnderline);
    return kActionNone;
}

FXuint FXKTextFormatFont::open(FXKTextFormatArgs& args) {
    args.style->fontName = attr(args, u"stock");
    return kActionNone;
}

FXuint FXKTextFormatFont::close(FXKTextFormatArgs& args) {
    // The name is emptied, not restored, so a font tag nested in another also ends the outer font.
    args.style->fontName.clear();
    return kActionNone;
}

FXuint FXKTextFormatHTML::open(FXKTextFormatArgs& args) {
    if (FXKTextLayoutNode* node = current(args))
        node->flags |= kNodeHtml;
    return kActionNone;
}

FXuint FXKTextFormatHTML::close(FXKTextFormatArgs& args) {
    // The flag sits on the node, not in the style, so this clears it on whichever node is current
    // at close time.
    if (FXKTextLayoutNode* node = current(args))
        node->flags &= ~FXuint(kNodeHtml);
    return kActionNone;
}

// ---- Images, animations, icons -----------------------------------------------------------------

FXWString FXKTextFormatGrahpicAobject::getImageSource(FXKTextFormatArgs& args, bool fieldFallback) {
    // An attribute that is present but empty is passed over: an empty file with src "a.png" gives
    // "a.png".
    for (const char16_t* name : {u"file", u"href", u"src"}) {
        FXWString v = attr(args, name);
        if (!v.empty())
            return v;
    }
    FXWString field = attr(args, u"field");
    // A field "logo" becomes "*logo". Callers that turn the fallback off never receive a starred
    // name, and an empty result means there is nothing to load.
    if (fieldFallback && !field.empty())
        return FXWString(u"*") + field;
    return FXWString();
}

bool FXKTextFormatGrahpicAobject::isGraphicEnabled(FXKTextFormatArgs& args) {
    // Three independent vetoes follow, and an attribute that is absent or empty vetoes nothing.
    // One veto is enough, so enabled "true" does not outweigh state "disabled".
    if (is(attr(args, u"state"), u"disabled"))
        return false;
    FXWString enabled = attr(args, u"enabled");
    // The word true is let through before the numeric test, which would reject a reading of 0.
    if (is(enabled, u"false") || (!enabled.empty() && !is(enabled, u"true") && number(enabled) == 0))
        return false;
    FXWString disabled = attr(args, u"disabled");
    if (is(disabled, u"true") || (!disabled.empty() && number(disabled) != 0))
        return false;
    return true;
}

FXuint FXKTextFormatWaterImage::close(FXKTextFormatArgs& args) {
    FXWString name = FXKTextFormatGrahpicAobject::getImageSource(args, false);
    if (name.empty())
        return kActionNone;
    // A failed load leaves the layout's present water image in place.
    if (FXIcon* image = args.layout->loadImage(name, false))
        args.layout->setWaterImage(image);
    return kActionNone;
}

namespace {

// The name of captured data: "src", else "id" (`fallback` for overlays).
FXWString capturedName(FXKTextFormatArgs& args, const char16_t* first) {
    // With neither attribute given the name is empty and still goes to the loader together with
    // the captured data.
    FXWString name = attr(args, first);
    return name.empty() ? attr(args, u"id") : name;
}

FXuint insertImage(FXKTextFormatArgs& args, FXImage* image) {
    // Null is an ordinary case here: callers pass it for an empty source name or a failed load,
    // and the tag then adds nothing to the text.
    if (!image)
        return kActionNone;
    auto* object = new TextObjects::Image(args.layout, image);
    object->setEnabled(FXKTextFormatGrahpicAobject::isGraphicEnabled(args));
    FXKTextFormat::insertObject(args, object);
    return kActionObject;
}

FXuint insertIcon(FXKTextFormatArgs& args, FXIcon* icon, FXIcon* overlay) {
    // Only the icon is required; a null overlay is handed on to the object as it is.
    if (!icon)
        return kActionNone;
    auto* object = new TextObjects::Icon(args.layout, icon, overlay);
    object->setEnabled(FXKTextFormatGrahpicAobject::isGraphicEnabled(args));
    FXKTextFormat::insertObject(args, object);
    return kActionObject;
}

} // namespace

FXuint FXKTextFormatImage::open(FXKTextFormatArgs& args) {
    // While pending_ is set the picture comes from captured data, so insertion is left to close.
    // Otherwise the named source is loaded right here.
    if (args.layout->pending_)
        return kActionNone;
    FXWString name = getImageSource(args);
    return insertImage(args, name.empty() ? nullptr : args.layout->loadImage(name, false));
}

FXuint FXKTextFormatImage::close(FXKTextFormatArgs& args) {
    FXKTextLayout* layout = args.layout;
    FXuint code = kActionNone;
    if (layout->pending_) {
        layout->capturedImageName_ = capturedName(args, u"src");
        code = insertImage(args,
                           layout->loadImage(layout->capturedImageName_, layout->capturedImageData_, true));
    }
    // Reset on both paths, so that the next image or icon tag does not start out as pending.
    layout->capturedImageName_.clear();
    layout->pending_ = false;
    return code;
}

FXuint FXKTextFormatAnimation::open(FXKTextFormatArgs& args) {
    FXWString name = getImageSource(args);
    FXIcon* image = name.empty() ? nullptr : args.layout->loadImage(name, false);
    FXuint width = 0, height = 0, speed = 0;
    // Keys sit at odd indexes with their values right after them; slot 0 is not read as a key.
    // With a count of 5, the pairs are 1 and 2, then 3 and 4.
    for (FXint i = 1; i < args.count && i + 1 < kTagStrings; i += 2) {
        const FXWString& key = args.strings[i];
        if (is(key, u"width"))
            width = parseLength(args, args.strings[i + 1]);
        else if (is(key, u"height"))
            height = parseLength(args, args.strings[i + 1]);
        else if (is(key, u"speed"))
            speed = parseLength(args, args.strings[i + 1]);
    }
    // A speed is mandatory: without one, or with 0, nothing is inserted even if the image loaded.
    // Width and height may stay 0.
    if (!image || speed == 0)
        return kActionNone;
    auto* object = new TextObjects::Animation(args.layout, image, FXint(width), FXint(height), FXint(speed));
    object->setEnabled(isGraphicEnabled(args));
    insertObject(args, object);
    return kActionObject;
}

FXuint FXKTextFormatIcon::open(FXKTextFormatArgs& args) {
    FXKTextLayout* layout = args.layout;
    if (layout->pending_)
        return kActionNone;
    FXWString name = getImageSource(args);
    FXIcon* icon = name.empty() ? nullptr : layout->loadImage(name, true);
    FXWString overlayName = attr(args, u"overlay");
    // The overlay follows the same naming as the main source: a direct name wins, and an
    // overlay-field "badge" becomes "*badge".
    if (overlayName.empty()) {
        FXWString field = attr(args, u"overlay-field");
        if (!field.empty())
            overlayName = FXWString(u"*") + field;
    }
    FXIcon* overlay = overlayName.empty() ? nullptr : layout->loadImage(overlayName, true);
    return insertIcon(args, icon, overlay);
}

FXuint FXKTextFormatIcon::close(FXKTextFormatArgs& args) {
    FXKTextLayout* layout = args.layout;
    FXuint code = kActionNone;
    // Counterpart of the early return in open: both names are resolved from this tag's attributes,
    // then each is loaded with its own captured data buffer.
    if (layout->pending_) {
        layout->capturedImageName_ = capturedName(args, u"src");
        layout->capturedOverlayName_ = capturedName(args, u"overlay");
        FXIcon* icon = layout->loadImage(layout->capturedImageName_, layout->capturedImageData_, true);
        FXIcon* overlay = layout->loadImage(layout->capturedOverlayName_, layout->capturedOverlayData_, true);
        code = insertIcon(args, icon, overlay);
    }
    layout->capturedImageName_.clear();
    layout->capturedOverlayName_.clear();
    layout->pending_ = false;
    return code;
}

FXuint FXKTextFormatBinaryIconSource::open(FXKTextFormatArgs& args) {
    // One mode value serves both capture tags: 1 here, 2 for the overlay, 0 for none. Opening one
    // therefore replaces the other's mode.
    args.layout->captureMode_ = 1;
    return kActionNone;
}

FXuint FXKTextFormatBinaryIconSource::close(FXKTextFormatArgs& args) {
    args.layout->captureMode_ = 0;
    return kActionNone;
}

FXuint FXKTextFormatBinaryIconOverlay::open(FXKTextFormatArgs& args) {
    args.layout->captureMode_ = 2;
    return kActionNone;
}

FXuint FXKTextFormatBinaryIconOverlay::close(FXKTextFormatArgs& args) {
    // Writes 0 and not the earlier mode, so capture ends altogether.
    args.layout->captureMode_ = 0;
    return kActionNone;
}

// ---- Controls --------------------------------------------------------------------------------

FXuint FXKTextFormatControl::open(FXKTextFormatArgs& args) {
    // "standard" takes precedence over "class"; with neither there is no control.
    std::string kind = getAttributeNarrow(FXWString(u"standard"), args);
    if (kind.empty())
        kind = getAttributeNarrow(FXWString(u"class"), args);
    if (kind.empty())
        return kActionNone;
    FXKTextLayout* layout = args.layout;
    FXString title = toFoxLabel(attr(args, u"title"));
    std::string verb = getAttributeNarrow(FXWString(u"verb"), args, "dummy");
    // Catches a verb that is present but empty, so verbIdOf is never asked for an empty name.
    if (verb.empty())
        verb = "dummy";
    FXuint id = verbIdOf(args, verb);
    FXWindow* owner = layout->getOwnerWindow();
    // The new window needs a composite as its parent, and the type check is what makes the
    // static_cast valid. Any other owner leaves parent null, and no control is built.
    FXComposite* parent =
        owner && owner->isMemberOf(FXMETACLASS(FXComposite)) ? static_cast<FXComposite*>(owner) : nullptr;
    FXWindow* window = nullptr;
    if (parent && kind == "checkbox")
        window = new FXCheckButton(parent, title, verbCoreOf(args), id, CHECKBUTTON_NORMAL, 0, 0, 0, 0, 2, 2,
                                   2, 2);
    else if (parent && kind == "button")
        window =
            new FXButton(parent, title, nullptr, verbCoreOf(args), id, BUTTON_NORMAL, 0, 0, 0, 0, 4, 4, 2, 2);
    // Reached with null for an unknown kind as well as for an unsuitable owner. Returning here
    // leaves the style untouched.
    if (!window)
        return kActionNone;
    FXuint fill = 0;
    if (is(attr(args, u"valign"), u"height"))
        fill |= kFillHeight;
    bool hasAlign = false;
    // The presence of "align" decides, not its value: an empty align still keeps halign from being
    // read.
    for (FXint i = 0; i < args.count && !hasAlign; ++i)
        hasAlign = is(args.strings[i], u"align");
    FXWString align = attr(args, hasAlign ? u"align" : u"halign");
    if (is(align, u"width"))
        fill |= kFillWidth;
    window->setUserData(reinterpret_cast<void*>(1));
    setTransparent(window);
    auto* object = new TextObjects::Control(layout, window);
    // The fill flags are set before insertion, so the object is complete when insertObject
    // receives it.
    object->setFlags(fill);
    insertObject(args, object);
    args.style->flags |= kStyleLink;
    args.style->linkText = attr(args, u"verb");
    return kActionObject;
}

FXuint FXKTextFormatControl::close(FXKTextFormatArgs& args) {
    args.style->flags &= ~FXuint(kStyleLink);
    return kActionNone;
}

// ---- Separators and pads ---------------------------------------------------------------------

FXuint FXKTextFormatSeparator::open(FXKTextFormatArgs& args) {
    // The separator gets a block of its own, which close ends; the two calls must stay paired.
    openBlock(args, 0);
    // An unrecognised type or style value leaves the kind unchanged, which is plain unless an
    // earlier pair set it.
    FXint kind = TextObjects::Line::kLinePlain;
    FXuint flags = 0, height = 0, width = 0;
    for (FXint i = 1; i < args.count && i + 1 < kTagStrings; i += 2) {
        const FXWString& key = args.strings[i];
        const FXWString& value = args.strings[i + 1];
        if (is(key, u"type") || is(key, u"style")) {
            if (is(value, u"gradient"))
                kind = TextObjects::Line::kLineGradient;
            else if (is(value, u"cyclegradient"))
                kind = TextObjects::Line::kLineCycleGradient;
            else if (is(value, u"sunken"))
                kind = TextObjects::Line::kLineSunken;
        } else if (is(key, u"height")) {
            height = parseLength(args, value);
        } else if (is(key, u"width")) {
            width = parseLength(args, value);
            // The parsed width does not carry its unit, so a trailing percent sign is recorded as
            // a flag and passed to the line beside the number.
            if (value.length() > 0 && value[value.length() - 1] == u'%')
                flags |= TextObjects::Line::kWidthPercent;
        }
    }
    if (height == 0)
        height = 1;
    FXColor first = 0, second = 0;
    if (kind == TextObjects::Line::kLineSunken) {
        // A sunken line has a fixed height, so a height attribute of 10 still ends up as 2. Its
        // colours come from the toolkit's stock colours, or are 0 without the application object,
        // and colour attributes are not consulted.
        height = 2;
        FXToolkitApp* app = FXToolkitApp::of(args.layout->getApp());
        first = app ? app->getStockColorValue(kStockColorShadow) : 0;
        second = app ? app->getStockColorValue(kStockColorBack) : 0;
    } else if (!getAnyColorAttribute(args, first)) {
        first = 0;
    }
    // current(args) is read after openBlock, so the line gets the node that is current once the
    // block is open.
    insertObject(args, new TextObjects::Line(args.layout, kind, flags, FXint(height), FXint(width),
                                             current(args), first, second));
    return kActionNone;
}

FXuint FXKTextFormatSeparator::close(FXKTextFormatArgs& args) {
    closeBlock(args);
    return kActionNone;
}

FXuint FXKTextFormatVPad::open(FXKTextFormatArgs& args) {
    openBlock(args, 0);
    return kActionNone;
}

FXuint FXKTextFormatVPad::close(FXKTextFormatArgs& args) {
    // The pad is inserted at close time and before closeBlock, so it lands inside the block, after
    // any content of the tag.
    FXuint height = getLengthAttribute(args, FXWString(u"height"), 1);
    insertObject(args, new TextObjects::VerticalPad(args.layout, current(args), FXint(height)));
    closeBlock(args);
    return kActionNone;
}

// ---- Anchors, contexts, message texts ----------------------------------------------------------

FXuint FXKTextFormatAnchor::open(FXKTextFormatArgs& args) {
    FXKTextLayout* layout = args.layout;
    *args.anchorSlot = layout->openAnchor(*args.anchorSlot, args.position, 0);
    // "id" wins over "name"; with neither, the anchor is stored under an empty name.
    FXWString name = attr(args, u"id");
    if (name.empty())
        name = attr(args, u"name");
    // The slot must already hold openAnchor's answer, because it is the index of the entry being
    // named.
    layout->anchorList_[*args.anchorSlot].name = name;
    args.style->flags |= kStyleMarked;
    return kActionAnchor;
}

FXuint FXKTextFormatAnchor::close(FXKTextFormatArgs& args) {
    *args.anchorSlot = args.layout->closeAnchor(*args.anchorSlot, args.position);
    // The slot now holds what closeAnchor returned, so later anchors continue from there.
    args.style->flags &= ~FXuint(kStyleMarked);
    return kActionAnchorEnd;
}

FXuint FXKTextFormatContext::open(FXKTextFormatArgs& args) {
    FXKTextLayout* layout = args.layout;
    FXint depth = 0;
    // The walk counts every entry up to and including the root, so with only the root open the
    // depth is 1.
    for (const FXKTextContextEntry* e = layout->currentContext_; e; e = e->parent)
        ++depth;
    if (depth >= FXKTextLayout::kMaxDepth) {
        // Refused contexts are counted so that their closing tags can be matched later without
        // popping a real entry.
        ++layout->suppressedContexts_;
        return kActionNone;
    }
    FXWString name;
    for (FXint i = 0; i < args.count && i + 1 < kTagStrings; ++i) {
        if (is(args.strings[i], u"id"))
            name = args.strings[i + 1];
    }
    // Appended before begin is taken, so the context's range starts after the separator.
    layout->text_ += kTextObjectSeparator;
    // A root context must already be current, since the new entry is stored in its parent's
    // children.
    FXKTextContextEntry* parent = layout->currentContext_;
    parent->children.emplace_back();
    FXKTextContextEntry& entry = parent->children.back();
    entry.layout = layout;
    entry.node = current(args);
    entry.parent = parent;
    entry.begin = layout->text_.length();
    entry.nodeCounterOpen = layout->nodeCounter_;
    entry.style = *args.style;
    // The entry's address is kept here and in namedContexts_, so the children container must not
    // move its elements when it grows.
    layout->currentContext_ = &entry;
    // A repeated id makes the name point to the newest context; one without an id is filed under
    // the empty name.
    layout->namedContexts_[name] = &entry;
    return kActionNone;
}

FXuint FXKTextFormatContext::close(FXKTextFormatArgs& args) {
    FXKTextLayout* layout = args.layout;
    // Refused contexts are the innermost ones, so their closes come first and are used up here
    // before any real entry is closed.
    if (layout->suppressedContexts_ > 0) {
        --layout->suppressedContexts_;
        return kActionObject;
    }
    FXKTextContextEntry* entry = layout->currentContext_;
    // A close without an open context leaves the root as it is.
    if (!entry || !entry->parent)
        return kActionObject;
    *args.style = entry->style;
    // The end is taken before the closing separator is appended, and the two node counter values
    // bracket the nodes made inside the context. The style restored above is the whole snapshot
    // from open, which also undoes style changes left open inside.
    entry->end = args.position;
    entry->nodeCounterClose = layout->nodeCounter_;
    layout->currentContext_ = entry->parent;
    layout->text_ += kTextObjectSeparator;
    return kActionObject;
}

FXuint FXKTextFormatTag::open(FXKTextFormatArgs& args) {
    // A missing map and a name absent from the message table both answer kActionUnknown.
    FXWString map = attr(args, u"map");
    if (map.empty())
        return kActionUnknown;
    // The narrow buffer is a temporary that lives only until the end of this statement, so its
    // text pointer must not be kept.
    const char16_t* message = find_text_by_name(WideToCharBuffer(map).text());
    if (!message)
        return kActionUnknown;
    // The action code carries no text itself; the message travels back to the caller in tagText.
    args.tagText = FXWString(message);
    return kActionInsertText;
}

} // namespace FX
