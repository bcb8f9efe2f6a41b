// Colour, image and style formats; links, tables, divs, layers and
// paragraphs.
#include "richtext/text_formats.h"

#include "richtext/text_layout.h"
#include "richtext/text_objects.h"

namespace FX {

namespace {

bool is(const FXWString& s, const char16_t* text) { return s == FXWString(text); }

FXuint number(const FXWString& s) { return s.getUnsignedValue(0); }

// "true", or a non-zero number.
bool isOn(const FXWString& v) { return is(v, u"true") || number(v) != 0; }

// Pairs of names and values: positions 1, 3, 5 ... below the count.
template <class F>
void forEachPair(FXKTextFormatArgs& args, F f) {
    // Position 0 is the tag name. With a count of 5 the pairs are (1, 2) and (3, 4). Stepping by
    // two means that a value is never taken for a name, which the search in getAttribute does not
    // promise.
    for (FXint i = 1; i < args.count && i + 1 < kTagStrings; i += 2)
        f(args.strings[i], args.strings[i + 1]);
}

FXToolkitApp* appOf(FXKTextFormatArgs& args) { return FXToolkitApp::of(args.layout->getApp()); }

// The stock colour of that name, or -1.
FXint stockColorNumber(FXKTextFormatArgs& args, const FXWString& name) {
    FXToolkitApp* app = appOf(args);
    // Without an application, or without a name, there is no stock colour. A result of 0 or more
    // therefore also tells the caller that appOf is not null.
    if (!app || name.empty())
        return -1;
    return app->registerStockColor(name.toUTF8(), false);
}

FXColor valueOf(FXKTextFormatArgs& args, const FXColorHandle& h) {
    // Turns a stock handle into the colour it has right now. Callers that store the result as an
    // owned colour do not follow later changes of the stock colour.
    return h.isStock() ? h.resolve(args.layout->getApp()) : h.ownedValue();
}

bool isColorName(const FXWString& n) {
    // The names getColorAttribute accepts as colours, besides "stock". "background" is not among
    // them, so the style format parses that one itself.
    static const char16_t* names[] = {u"value",
                                      u"backcolor",
                                      u"bgcolor",
                                      u"bgcolor-gradient-1",
                                      u"bgcolor-gradient-2",
                                      u"bgcolor-hover",
                                      u"font-color",
                                      u"textcolor",
                                      u"color",
                                      u"font-color-hover"};
    for (const char16_t* name : names)
        if (is(n, name))
            return true;
    return false;
}

FXuint hexValue(const FXWString& text, FXint from) {
    FXuint v = 0;
    // Reads at most six digits and stops at the first other character without padding: "#12zzzz"
    // gives 0x12.
    for (FXint i = from; i < from + 6 && i < text.length(); ++i) {
        char16_t c = text[i];
        FXuint d;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        else
            break;
        v = v * 16 + d;
    }
    return v;
}

// A tooltip value: a captured one by "#name" (unchanged when there is
// none), else a record of its own.
void applyTooltip(FXKTextFormatArgs& args, const FXWString& value) {
    if (!value.empty() && value[0] == u'#') {
        if (FXKTextTooltip* tip = args.layout->findTooltip(value))
            args.style->tooltip = tip;
        return;
    }
    args.style->tooltip = args.layout->makeTooltip(0, value);
}

FXKTextLayoutNode* current(FXKTextFormatArgs& args) { return args.node ? *args.node : nullptr; }

} // namespace

// ---- Colours -------------------------------------------------------------------------

FXColorHandle FXKTextFormatColor::parseColor(FXKTextFormatArgs& args, const FXWString& text) {
    // The 0x form is taken as the FXColor value itself, whose lowest byte is red in FOX, while the
    // # form is written red first. "0x0000FF" and "#FF0000" are thus the same red. Both forms need
    // exactly six digits' worth of length and become opaque.
    if (text.length() == 8 && text[0] == u'0' && text[1] == u'x')
        return FXColorHandle::owned(0xFF000000u | hexValue(text, 2));
    if (text.length() == 7 && text[0] == u'#') {
        FXuint v = hexValue(text, 1);
        return FXColorHandle::owned(FXRGBA((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF, 0xFF));
    }
    // Other text is looked up as a stock colour name and stays a stock handle. An unknown name
    // becomes the owned colour 0, so the caller cannot tell it from a real value of 0.
    FXint id = stockColorNumber(args, text);
    return id >= 0 ? FXColorHandle::stock(id) : FXColorHandle::owned(0);
}

bool FXKTextFormatColor::getColorAttribute(FXKTextFormatArgs& args, FXColor& out, const FXWString& wanted) {
    // The first fitting pair in tag order decides; an empty wanted accepts each known name. An
    // unknown stock name lets the search go on, while a colour attribute counts as found even if
    // its value could not be read. On false, out is unchanged.
    for (FXint i = 1; i < args.count && i + 1 < kTagStrings; i += 2) {
        const FXWString& name = args.strings[i];
        const FXWString& value = args.strings[i + 1];
        if (!wanted.empty() && name != wanted)
            continue;
        if (is(name, u"stock")) {
            FXint id = stockColorNumber(args, value);
            if (id >= 0) {
                // appOf cannot be null here, since stockColorNumber gives -1 without an
                // application.
                out = appOf(args)->getStockColorValue(id);
                return true;
            }
        } else if (isColorName(name)) {
            out = valueOf(args, parseColor(args, value));
            return true;
        }
    }
    return false;
}

void FXKTextFormatColor::applyColorAttributes(FXKTextFormatArgs& args, FXKTextLayoutNode* node,
                                              FXKTextStyleState* style) {
    FXColorHandle text, hoverText, back, hoverBack, gradient;
    bool vertical = false;
    enum : FXuint {
        kBack = 8,
        kHoverBack = 16,
        kGradient = 32,
        kText = 0x1000,
        kHoverText = 0x2000
    };
    // Attributes are collected first and applied afterwards. These bits record which were present,
    // so a colour the tag does not mention keeps its value in the node and the style.
    FXuint given = 0;
    forEachPair(args, [&](const FXWString& name, const FXWString& value) {
        if (is(name, u"gradient")) {
            if (is(value, u"horizontal"))
                vertical = false;
            else if (is(value, u"vertical"))
                vertical = true;
        } else if (is(name, u"stock")) {
            FXint id = stockColorNumber(args, value);
            if (id >= 0) {
                // A plain colour is the hover colour too, unless a hover attribute says otherwise.
                text = hoverText = FXColorHandle::stock(id);
                given |= kText;
            }
        } else if (is(name, u"font-color")) {
            text = hoverText = parseColor(args, value);
            given |= kText;
        } else if (is(name, u"font-color-hover")) {
            hoverText = parseColor(args, value);
            given |= kHoverText;
        } else if (is(name, u"backcolor") || is(name, u"bgcolor") || is(name, u"bgcolor-gradient-1")) {
            // This replaces a hover background collected earlier in the same tag, so bgcolor-hover
            // has to be written after bgcolor to differ from it.
            back = hoverBack = parseColor(args, value);
            given |= kBack;
        } else if (is(name, u"bgcolor-gradient-2")) {
            gradient = parseColor(args, value);
            given |= kGradient;
        } else if (is(name, u"bgcolor-hover")) {
            hoverBack = parseColor(args, value);
            given |= kHoverBack;
        }
    });
    if (node) {
        // Only sets the flag: "horizontal" cancels an earlier "vertical" in this tag, but does not
        // clear a flag the node already has.
        if (vertical)
            node->flags |= kNodeVerticalGradient;
        if (given & kBack)
            node->backColor = node->hoverBackColor = back;
        // The hover colours are assigned after the plain ones, which fill both fields; the other
        // way round they would be lost.
        if (given & kGradient)
            node->gradientColor = gradient;
        if (given & kHoverBack)
            node->hoverBackColor = hoverBack;
        if (given & kText)
            node->textColor = node->hoverTextColor = text;
        if (given & kHoverText)
            node->hoverTextColor = hoverText;
    }
    // The style gets the same colours as the node, so text that follows carries them. A null node
    // or a null style is skipped: links pass no node.
    if (style) {
        if (given & kBack) {
            style->backColor = back;
            style->hoverBackColor = hoverBack;
        }
        if (given & kGradient)
            style->gradientColor = gradient;
        if (given & kHoverBack)
            style->hoverBackColor = hoverBack;
        if (given & kText)
            style->textColor = style->hoverTextColor = text;
        if (given & kHoverText)
            style->hoverTextColor = hoverText;
    }
}

void FXKTextFormatColor::applyBackgroundImage(FXKTextFormatArgs& args, FXKTextBackground* target) {
    FXKTextBackground work;
    // In an image tag align and valign place the picture. In other tags they align the content and
    // are read by applyBlockAttributes instead.
    const bool imageTag = is(args.strings[0], u"backimage") || is(args.strings[0], u"bgimage");
    forEachPair(args, [&](const FXWString& name, const FXWString& value) {
        if (is(name, u"href") || is(name, u"src") || is(name, u"file") || is(name, u"backimage") ||
            is(name, u"bgimage") || is(name, u"bgicon")) {
            // An empty value drops an image named earlier in the same tag.
            work.image = value.empty() ? nullptr : args.layout->loadImage(value, is(name, u"bgicon"));
        } else if (is(name, u"bgimage-align") || is(name, u"bgimage-style") ||
                   (imageTag && (is(name, u"halign") || is(name, u"align")))) {
            // Placement bits add up over the pairs, so bgimage-align="center" with
            // bgimage-style="border" sets both. Unknown words add nothing.
            if (is(value, u"stretch"))
                work.placement |= kPlaceStretch;
            else if (is(value, u"left"))
                work.placement |= kPlaceLeft;
            else if (is(value, u"center"))
                work.placement |= kPlaceCenter;
            else if (is(value, u"tile"))
                work.placement |= kPlaceTile;
            else if (is(value, u"border"))
                work.placement |= kPlaceBorder;
        } else if (is(name, u"bgimage-valign") || (imageTag && is(name, u"valign"))) {
            if (is(value, u"top"))
                work.placement |= kPlaceTop;
            else if (is(value, u"bottom"))
                work.placement |= kPlaceBottom;
            else if (is(value, u"center_y") || is(value, u"center"))
                work.placement |= kPlaceCenterY;
        } else if (is(name, u"bgimage-hover")) {
            work.hoverImage = value.empty() ? nullptr : args.layout->loadImage(value, false);
        }
    });
    // Without an image nothing is written: placement words alone leave an existing background as
    // it was.
    if (!work.image && !work.hoverImage)
        return;
    // A style class passes its own record as the target. Otherwise the result goes to the current
    // node.
    if (target) {
        *target = work;
        return;
    }
    if (FXKTextLayoutNode* node = current(args)) {
        // The background is replaced as a whole; placement and hover image of an earlier tag are
        // not merged in.
        if (!node->background)
            node->background.reset(new FXKTextBackground());
        *node->background = work;
    }
}

FXuint FXKTextFormatColor::applyBlockAttributes(FXKTextFormatArgs& args, FXuint* word, FXuint* maskOut) {
    FXuint scratch = 0;
    FXKTextLayoutNode* node = current(args);
    // The bits go to the word the caller passes, else to the node's align, else into a scratch
    // variable, so the lambda needs no null check.
    FXuint& w = word ? *word : (node ? node->align : scratch);
    // Records which attributes were given, also those that set no bit. This lets a style class
    // tell "left" from no alignment at all, though both leave the alignment bits 0.
    FXuint mask = 0;
    forEachPair(args, [&](const FXWString& name, const FXWString& value) {
        if (is(name, u"transparent")) {
            // "false" or 0 makes the block opaque. "true" does not clear the bit, it only marks
            // the attribute as given.
            if (is(value, u"false") || (number(value) == 0 && !is(value, u"true")))
                w |= kStyleOpaque;
            mask |= kClassOpaque;
        } else if (is(name, u"opaque")) {
            if (isOn(value))
                w |= kStyleOpaque;
            mask |= kClassOpaque;
        } else if (is(name, u"bgimage") || is(name, u"backimage") || is(name, u"bgicon")) {
            // The image itself is loaded by applyBackgroundImage; here only its presence is noted.
            mask |= kClassImage;
        } else if (is(name, u"bgimage-hover")) {
            mask |= kClassHoverImage;
        } else if (is(name, u"bgimage-align")) {
            mask |= 0x100;
        } else if (is(name, u"bgimage-valign")) {
            mask |= 0x200;
        } else if (is(name, u"bgimage-style")) {
            mask |= 0x400;
        } else if (is(name, u"align") || is(name, u"halign")) {
            // The old alignment is cleared before the value is looked at, so an unknown word
            // leaves the bits 0 and is not recorded in the mask.
            w &= ~FXuint(kStyleAlignMask);
            if (is(value, u"right"))
                w |= kStyleAlignRight, mask |= kClassAlign;
            else if (is(value, u"center"))
                w |= kStyleAlignCenter, mask |= kClassAlign;
            else if (is(value, u"width") || is(value, u"justify"))
                w |= kStyleAlignJustify, mask |= kClassAlign;
            else if (is(value, u"left"))
                mask |= kClassAlign;
        } else if (is(name, u"valign")) {
            w &= ~FXuint(kStyleValignMask);
            if (is(value, u"bottom"))
                w |= kStyleValignBottom, mask |= kClassValign;
            else if (is(value, u"center"))
                w |= kStyleValignCenter, mask |= kClassValign;
            else if (is(value, u"top"))
                mask |= kClassValign;
        } else if (is(name, u"center_y")) {
            // The value is not read: naming center_y is enough.
            w = (w & ~FXuint(kStyleValignMask)) | kStyleValignCenter;
            mask |= kClassValign;
        }
    });
    // Added to the caller's mask, not assigned, because the style format has already collected
    // bits of its own there. The return value holds this call's bits alone.
    if (maskOut)
        *maskOut |= mask;
    return mask;
}

FXuint FXKTextFormatTextColor::open(FXKTextFormatArgs& args) {
    FXColor c = 0;
    // "value" goes before "font-color", whatever their order in the tag. With neither, the colour
    // becomes 0.
    bool found = getColorAttribute(args, c, FXWString(u"value")) ||
                 getColorAttribute(args, c, FXWString(u"font-color"));
    args.style->textColor = args.style->hoverTextColor = FXColorHandle::owned(found ? c : 0);
    return kActionNone;
}

FXuint FXKTextFormatTextColor::close(FXKTextFormatArgs& args) {
    // Sets the colour to 0 instead of going back to the one before the tag, since nothing was
    // saved on open.
    args.style->textColor = args.style->hoverTextColor = FXColorHandle::owned(0);
    return kActionNone;
}

FXuint FXKTextFormatBackColor::open(FXKTextFormatArgs& args) {
    FXColor c = 0;
    // The order of this list sets the priority, not the order in the tag. The colour goes to the
    // current node, so it holds for the whole block and not just for the text after the tag.
    for (const char16_t* name : {u"value", u"backcolor", u"bgcolor", u"bgcolor-gradient-1", u"stock"}) {
        if (getColorAttribute(args, c, FXWString(name))) {
            if (FXKTextLayoutNode* node = current(args))
                node->backColor = node->hoverBackColor = FXColorHandle::owned(c);
            break;
        }
    }
    return kActionNone;
}

FXuint FXKTextFormatForeground::open(FXKTextFormatArgs& args) {
    FXColor c = 0;
    FXKTextLayoutNode* node = current(args);
    // Colours the node, unlike the textcolor format, which changes the running style.
    if (getAnyColorAttribute(args, c) && node)
        node->textColor = node->hoverTextColor = FXColorHandle::owned(c);
    return kActionNone;
}

FXuint FXKTextFormatBackground::open(FXKTextFormatArgs& args) {
    FXColor c = 0;
    FXKTextLayoutNode* node = current(args);
    if (getAnyColorAttribute(args, c) && node)
        node->backColor = node->hoverBackColor = FXColorHandle::owned(c);
    return kActionNone;
}

FXuint FXKTextFormatBackImage::open(FXKTextFormatArgs& args) {
    // With no target the image goes to the current node.
    applyBackgroundImage(args, nullptr);
    return kActionNone;
}

// ---- Style classes -----------------------------------------------------------------------

FXuint FXKTextFormatStyle::open(FXKTextFormatArgs& args) {
    if (FXKTextLayoutNode* node = current(args))
        node->flags |= kNodeStyled;
    // Values are gathered in a record of their own and stored in the layout. The running style is
    // not changed, so a class shows up only where a later tag applies it.
    FXKTextStyleClass record;
    FXWString cls, name;
    forEachPair(args, [&](const FXWString& key, const FXWString& value) {
        FXColor c = 0;
        if (is(key, u"background")) {
            // Parsed directly, because getColorAttribute does not know this name. The other
            // colours go through it and set their mask bit only when a colour was found.
            c = valueOf(args, parseColor(args, value));
            record.style.backColor = record.style.hoverBackColor = FXColorHandle::owned(c);
            record.mask |= kClassBackcolor;
        } else if (is(key, u"backcolor") || is(key, u"bgcolor") || is(key, u"bgcolor-gradient-1")) {
            if (getColorAttribute(args, c, key)) {
                record.style.backColor = record.style.hoverBackColor = FXColorHandle::owned(c);
                record.mask |= kClassBackcolor;
            }
        } else if (is(key, u"bgcolor-hover")) {
            if (getColorAttribute(args, c, key)) {
                record.style.hoverBackColor = FXColorHandle::owned(c);
                record.mask |= 16;
            }
        } else if (is(key, u"bgcolor-gradient-2")) {
            if (getColorAttribute(args, c, key)) {
                record.style.gradientColor = record.style.hoverGradientColor = FXColorHandle::owned(c);
                record.mask |= kClassGradient;
            }
        } else if (is(key, u"class")) {
            cls = value;
        } else if (is(key, u"name")) {
            name = value;
        } else if (is(key, u"font-weight")) {
            if (is(value, u"bold") || is(value, u"b")) {
                record.style.flags |= kStyleBold;
                record.mask |= kClassWeight;
            }
        } else if (is(key, u"font-decoration")) {
            if (is(value, u"underline")) {
                record.style.flags |= kStyleUnderline;
                record.mask |= kClassDecoration;
            } else if (is(value, u"none")) {
                // The mask bit without the flag is how a class says "no underline", as opposed to
                // saying nothing about it.
                record.mask |= kClassDecoration;
            }
        } else if (is(key, u"font-color")) {
            if (getColorAttribute(args, c, key)) {
                // Only the normal colour is set here; the hover colour has its own attribute and
                // its own mask bit.
                record.style.textColor = FXColorHandle::owned(c);
                record.mask |= kClassTextcolor;
            }
        } else if (is(key, u"font-color-hover")) {
            if (getColorAttribute(args, c, key)) {
                record.style.hoverTextColor = FXColorHandle::owned(c);
                record.mask |= kClassHoverTextcolor;
            }
        } else if (is(key, u"baseclass")) {
            record.baseClass = value;
        }
    });
    // Alignment and opacity go into the record's flags and mask instead of the current node's
    // align.
    applyBlockAttributes(args, &record.style.flags, &record.mask);
    // Passing the record's background keeps the image off the node that contains the style tag.
    applyBackgroundImage(args, &record.background);
    args.layout->storeStyleClass(cls, name, record);
    return kActionNone;
}

void FXKTextFormatStyle::saveStyle(FXKTextFormatArgs& args) {
    FXKTextStyleState& s = *args.style;
    // There is one set of saved fields, not a stack: a second save before the restore overwrites
    // the first.
    s.savedFlags = s.flags;
    s.savedTextColor = s.textColor;
    s.savedHoverTextColor = s.hoverTextColor;
    s.savedBackColor = s.backColor;
    s.savedHoverBackColor = s.hoverBackColor;
    s.savedLinkText = s.linkText;
    s.savedLinkProcessor = s.linkProcessor;
    s.savedTooltip = s.tooltip;
}

void FXKTextFormatStyle::restoreStyle(FXKTextFormatArgs& args) {
    FXKTextStyleState& s = *args.style;
    // Mirrors saveStyle field by field; a field added to one has to be added to the other. Calling
    // it without a save before it would load whatever the saved fields hold.
    s.flags = s.savedFlags;
    s.textColor = s.savedTextColor;
    s.hoverTextColor = s.savedHoverTextColor;
    s.backColor = s.savedBackColor;
    s.hoverBackColor = s.savedHoverBackColor;
    s.linkText = s.savedLinkText;
    s.linkProcessor = s.savedLinkProcessor;
    s.tooltip = s.savedTooltip;
}

// ---- Links -----------------------------------------------------------------------------------

FXuint FXKTextFormatLink::open(FXKTextFormatArgs& args) {
    // Has to come before the first change to the style, as close goes back to exactly this state.
    saveStyle(args);
    FXKTextStyleState& s = *args.style;
    bool flat = false, flatEx = false, underline = true, enabled = true;
    FXWString cls;
    forEachPair(args, [&](const FXWString& name, const FXWString& value) {
        if (is(name, u"format") || is(name, u"style")) {
            // The format word sets the underline default, and a later pair can override it.
            // format="flatex" underline="true" is underlined, while the reverse order is not,
            // because flatex then switches it off again.
            if (is(value, u"flat")) {
                s.flags |= kStyleLink | kStyleFlatLink;
                flat = true;
                underline = true;
            } else if (is(value, u"flatex")) {
                s.flags |= kStyleLink | kStyleHoverUnderline;
                flat = flatEx = true;
                underline = false;
            }
        } else if (is(name, u"underline")) {
            underline = is(value, u"true") || (!is(value, u"false") && number(value) != 0);
        } else if (is(name, u"font-decoration-hover")) {
            if (is(value, u"underline"))
                underline = true;
            else if (is(value, u"none"))
                underline = false;
        } else if (is(name, u"url") || is(name, u"verb") || is(name, u"href")) {
            s.linkText = value;
        } else if (is(name, u"tooltip")) {
            applyTooltip(args, value);
        } else if (is(name, u"class")) {
            cls = value;
        } else if (is(name, u"enabled")) {
            enabled = isOn(value);
        }
    });
    if (underline)
        s.flags |= kStyleUnderline;
    FXKTextLayout* layout = args.layout;
    // A "flat" link keeps the text colour it stands in, and a "flatex" one takes the link colour.
    if (flat) {
        if (flatEx) {
            s.flags |= kStyleLink;
            s.textColor = s.hoverTextColor = layout->getLinkColor();
        }
    } else if (enabled) {
        s.flags |= kStyleLink;
        s.textColor = s.hoverTextColor = layout->getLinkColor();
    } else {
        // A plain disabled link gets no kStyleLink, so hoverAt finds no link in its text.
        s.textColor = s.hoverTextColor = layout->getDisabledLinkColor();
    }
    s.linkProcessor = layout->getLinkProcessor();
    // From general to specific: the defaults above, then the class, then tag and class together,
    // then the colours written in the tag. Each step can override the one before.
    layout->applyStyleClassToState(s, FXWString(), cls);
    layout->applyStyleClassToState(s, args.strings[0], cls);
    applyColorAttributes(args, nullptr, &s);
    // Only an enabled link gets a focus entry, so the keyboard passes over disabled ones. The slot
    // then holds the index of the new entry in the focus list.
    if (enabled) {
        *args.linkSlot = layout->openFocusEntry(*args.linkSlot, args.position, 1);
        s.flags |= kStyleMarked;
        if (s.tooltip)
            s.flags |= kStyleTooltip;
        if (flatEx)
            layout->focusList_[*args.linkSlot].flags |= 2;
    }
    // Pushed for disabled links as well, so that every close finds the value of its own open.
    layout->linkEntryStack_.push_back(enabled);
    return kActionNone;
}

FXuint FXKTextFormatLink::close(FXKTextFormatArgs& args) {
    restoreStyle(args);
    FXKTextLayout* layout = args.layout;
    // Only an entry that this link's own open made is closed here.
    if (layout->linkEntryStack_.empty())
        return kActionNone;
    // For a disabled link inside an enabled one the stack is true, false. The inner close pops
    // false and leaves the outer entry open; the outer close pops true and ends it.
    bool madeEntry = layout->linkEntryStack_.back();
    layout->linkEntryStack_.pop_back();
    if (madeEntry)
        *args.linkSlot = layout->closeFocusEntry(*args.linkSlot, args.position);
    return kActionNone;
}

// ---- Blocks ----------------------------------------------------------------------------------

void FXKTextFormatTableBase::applyTableAttributes(FXKTextFormatArgs& args, FXuint nodeFlags) {
    // The block is opened first, so that current gives the new node and parseLength marks the unit
    // on it.
    openBlock(args, nodeFlags);
    FXKTextLayoutNode* node = current(args);
    if (!node)
        return;
    node->widthAttr = 0;
    FXKTextLayout* layout = args.layout;
    // Cell spacing and padding are read for a real table tag only. A div that turns into a table
    // gets the flag later, in its own open, and so does not read them.
    const bool table = (nodeFlags & kNodeTable) != 0;
    auto endsWithPercent = [](const FXWString& v) { return v.length() > 0 && v[v.length() - 1] == u'%'; };
    auto setFlag = [&](FXuint flag, bool on) {
        if (on)
            node->flags |= flag;
        else
            node->flags &= ~flag;
    };
    forEachPair(args, [&](const FXWString& name, const FXWString& value) {
        if (is(name, u"width") || is(name, u"column_width")) {
            node->widthAttr = FXint(parseLength(args, value));
            // "50%" stores 50 and sets the percent flag. A later plain width in the same tag
            // clears the flag again, so number and flag stay in step.
            setFlag(kNodeWidthPercent, endsWithPercent(value));
        } else if (is(name, u"make-visible")) {
            if (isOn(value)) {
                // The last mark moves with each marked block and the first stays where it was set.
                // getScrollTarget unites the two rects.
                layout->lastVisibleNode_ = node;
                if (!layout->firstVisibleNode_)
                    layout->firstVisibleNode_ = node;
            }
        } else if (is(name, u"height")) {
            node->heightAttr = FXint(parseLength(args, value));
            if (endsWithPercent(value))
                node->flags |= kNodeHeightPercent;
        } else if (table && (is(name, u"column_pad") || is(name, u"cellspacing"))) {
            node->cellSpacing = FXuchar(parseLength(args, value));
        } else if (table && is(name, u"cellpadding")) {
            node->cellPadding = FXuchar(parseLength(args, value));
        } else if (is(name, u"colspan") || is(name, u"rowspan")) {
            FXuint n = parseLength(args, value);
            // Spans of 0 and 1 are ignored, and the node keeps its default without a span flag.
            if (n > 1) {
                // Kept in 8 bits: larger spans are the largest one.
                FXuchar span = FXuchar(FXMIN(n, 255u));
                if (is(name, u"colspan")) {
                    node->colspan = span;
                    node->flags |= kNodeColspan;
                } else {
                    node->rowspan = span;
                    node->flags |= kNodeRowspan;
                }
            }
        } else if (is(name, u"constant_x")) {
            // constantNodeAt tests nodes with these flags against a point with the scroll offset
            // taken off.
            if (isOn(value))
                node->flags |= kNodeConstantX;
        } else if (is(name, u"constant_y")) {
            if (isOn(value))
                node->flags |= kNodeConstantY;
        } else if (is(name, u"transparent")) {
            // Words are tested before numbers, since "true" is no number. "0" means opaque and "1"
            // transparent, the reverse of the opaque attribute below.
            if (is(value, u"false"))
                setFlag(kNodeOpaque, true);
            else if (is(value, u"true"))
                setFlag(kNodeOpaque, false);
            else
                setFlag(kNodeOpaque, number(value) == 0);
        } else if (is(name, u"opaque")) {
            if (is(value, u"true"))
                setFlag(kNodeOpaque, true);
            else if (is(value, u"false"))
                setFlag(kNodeOpaque, false);
            else
                setFlag(kNodeOpaque, number(value) != 0);
        } else if (is(name, u"tooltip")) {
            applyTooltip(args, value);
        } else if (is(name, u"state")) {
            // state, enabled and disabled only ever set this flag. One of them is enough to
            // disable the block, and enabled="true" does not undo it.
            if (is(value, u"disabled"))
                node->flags |= kNodeDisabled;
        } else if (is(name, u"enabled")) {
            // An empty value says nothing and leaves the block enabled.
            if (is(value, u"false") || (!value.empty() && !is(value, u"true") && number(value) == 0))
                node->flags |= kNodeDisabled;
        } else if (is(name, u"disabled")) {
            if (is(value, u"true") || (!value.empty() && number(value) != 0))
                node->flags |= kNodeDisabled;
        } else if (is(name, u"visible")) {
            // nodeAt passes over hidden nodes, so neither the block nor its content is hit by the
            // pointer.
            if (is(value, u"false") || (!value.empty() && !is(value, u"true") && number(value) == 0))
                node->flags |= kNodeHidden;
        } else if (is(name, u"hiddden")) {
            if (isOn(value))
                node->flags |= kNodeHidden;
        }
    });
    // Looks at the style, so a tooltip already set by an outer tag counts too.
    if (args.style->tooltip)
        args.style->flags |= kStyleTooltip;
    // Runs twice on the same pairs: once for the node's own alignment and once for the running
    // style, which the content takes on.
    applyBlockAttributes(args, &node->align, nullptr);
    applyBlockAttributes(args, &args.style->flags, nullptr);
    applyColorAttributes(args, node, args.style);
    applyBackgroundImage(args, nullptr);
}

FXuint FXKTextFormatTable::open(FXKTextFormatArgs& args) {
    // Table, row and cell share one attribute routine and differ in the node flag and in the
    // action code, from which the layout knows what was opened or closed.
    applyTableAttributes(args, kNodeTable);
    return kActionTable;
}

FXuint FXKTextFormatTable::close(FXKTextFormatArgs& args) {
    closeBlock(args);
    return kActionTableEnd;
}

FXuint FXKTextFormatRow::open(FXKTextFormatArgs& args) {
    applyTableAttributes(args, kNodeRow);
    return kActionRow;
}

FXuint FXKTextFormatRow::close(FXKTextFormatArgs& args) {
    closeBlock(args);
    return kActionRowEnd;
}

FXuint FXKTextFormatColumn::open(FXKTextFormatArgs& args) {
    applyTableAttributes(args, kNodeCell);
    return kActionCell;
}

FXuint FXKTextFormatColumn::close(FXKTextFormatArgs& args) {
    closeBlock(args);
    return kActionCellEnd;
}

FXuint FXKTextFormatDiv::open(FXKTextFormatArgs& args) {
    applyTableAttributes(args, kNodeDiv);
    FXKTextLayoutNode* node = current(args);
    if (!node)
        return kActionNone;
    // A div can take on the flags of a row, a table or a cell. Only the exact word "true" does
    // this; "1" is not enough.
    if (is(getAttribute(FXWString(u"table"), args), u"true"))
        node->flags |= kNodeRow;
    FXWString uniform = getAttribute(FXWString(u"uniform_width"), args);
    // The hyphen spelling is consulted only when the underscore one is missing or empty.
    if (uniform.empty())
        uniform = getAttribute(FXWString(u"uniform-width"), args);
    if (is(uniform, u"true"))
        node->flags |= kNodeTable;
    if (is(getAttribute(FXWString(u"vertical"), args), u"true"))
        node->flags |= kNodeCell;
    return kActionNone;
}

FXuint FXKTextFormatDiv::close(FXKTextFormatArgs& args) {
    closeBlock(args);
    return kActionNone;
}

FXuint FXKTextFormatLayer::open(FXKTextFormatArgs& args) {
    // Apart from class, style and id, which openBlock handles, no attributes are read here.
    openBlock(args, kNodeLayer);
    return kActionNone;
}

FXuint FXKTextFormatLayer::close(FXKTextFormatArgs& args) {
    closeBlock(args);
    return kActionNone;
}

FXuint FXKTextFormatParagraph::open(FXKTextFormatArgs& args) {
    openBlock(args, kNodeP | kNodeParagraph);
    // Alignment goes into the running style only; the node's own align word is left alone, unlike
    // with a table or a div. Width, height and state attributes are not read for a paragraph.
    applyBlockAttributes(args, &args.style->flags, nullptr);
    applyColorAttributes(args, current(args), args.style);
    applyBackgroundImage(args, nullptr);
    return kActionNone;
}

FXuint FXKTextFormatParagraph::close(FXKTextFormatArgs& args) {
    // The node is closed before the pad is inserted. The pad thus follows the paragraph, and
    // current already gives the node that closeBlock put into the slot.
    closeBlock(args);
    insertObject(args, new TextObjects::VerticalPad(args.layout, current(args), 2));
    // A line feed straight after the closing tag is dropped, so the source text may break there
    // without adding an empty line.
    return kActionDropLf;
}

} // namespace FX
