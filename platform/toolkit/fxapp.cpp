/*
 * Extends FOX's FXApp with wide-character font descriptions, timer and wait-cursor helpers, images
 * found by name, a stack of modal windows that filters input, a wake-up signal, and numbered stock
 * fonts and colours. Stock names and numbers sit in two-way tables, while the fonts and colour
 * values behind them are made on first request and cached. A display or settings change empties
 * the colour cache before the windows are told. Fonts may be requested before the display is open;
 * create() completes them and builds the wake-up signal, without which unfreeze does nothing.
 */
#include "platform/toolkit/fxapp.h"

#include <X11/Xlib.h>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utf16.h>

#include <cstring>

#include "platform/osfiles.h"
#include "platform/toolkit/fxdialogs.h"
#include "platform/toolkit/fximage.h"
#include "platform/toolkit/fxmapping.h"
#include "platform/toolkit/fxsettings.h"
#include "platform/toolkit/fxwindow.h"

namespace FX {

// ---- FXFontDescW ---------------------------------------------------------------

void FXFontDescW::setFace(const FXWString& name) {
    // The whole array is cleared, not just terminated: the comparison operators look at all of it,
    // so leftovers behind a shorter name would make equal names differ.
    memset(face, 0, sizeof face);
    FXint n = name.length();
    // 47 units leave room for the terminating zero. Unit 46 is the last one kept, so a lead
    // surrogate there would lose its trail at unit 47.
    if (n > 47) {
        n = 47;
        if (U16_IS_LEAD(name.at(46)) && U16_IS_TRAIL(name.at(47)))
            n = 46; // keep the pair whole
    }
    for (FXint i = 0; i < n; ++i)
        face[i] = name.at(i);
}

FXWString FXFontDescW::getFace() const {
    FXint n = 0;
    while (n < 48 && face[n])
        ++n;
    return FXWString(face, n);
}

FXFontDesc FXFontDescW::toFXFontDesc() const {
    FXFontDesc d;
    memset(&d, 0, sizeof d);
    std::string f = getFace().toStdUTF8();
    // Copies one byte less than the field holds; the memset above supplies the terminating zero.
    strncpy(d.face, f.c_str(), sizeof d.face - 1);
    d.size = FXushort(size > 65535 ? 65535 : size);
    // Weights here run in hundreds and FOX's in tens: 400 becomes 40, 950 becomes 95 and is held
    // at 90, and 0 is raised to 10.
    FXuint w = weight / 10;
    if (w < 10)
        w = 10;
    if (w > 90)
        w = 90;
    d.weight = FXushort(w);
    d.slant = FXushort(slant == TK_FONT_SLANT_ITALIC    ? FXFont::Italic
                       : slant == TK_FONT_SLANT_OBLIQUE ? FXFont::Oblique
                                                        : FXFont::Straight);
    d.setwidth = 0;
    d.encoding = FONTENCODING_DEFAULT;
    FXuint hints = 0;
    if (flags & TK_FONT_FIXED)
        hints |= FXFont::Fixed;
    if (flags & TK_FONT_SCALABLE)
        hints |= FXFont::Scalable;
    d.flags = FXushort(hints);
    return d;
}

FXFontDescW FXFontDescW::fromFXFontDesc(const FXFontDesc& d) {
    FXFontDescW r;
    // strnlen stops at the end of the field, so a face name that fills it without a terminator is
    // still read within bounds.
    r.setFace(FXWString::fromUTF8(d.face, strnlen(d.face, sizeof d.face)));
    r.size = d.size;
    // A weight of 0 means none was given and becomes the regular 400.
    r.weight = d.weight ? FXuint(d.weight) * 10 : 400;
    // The reverse slants fold into the plain ones, so a description converted here and back does
    // not regain them.
    r.slant = (d.slant == FXFont::Italic || d.slant == FXFont::ReverseItalic)     ? TK_FONT_SLANT_ITALIC
              : (d.slant == FXFont::Oblique || d.slant == FXFont::ReverseOblique) ? TK_FONT_SLANT_OBLIQUE
                                                                                  : TK_FONT_SLANT_REGULAR;
    r.flags = 0;
    if (d.flags & FXFont::Fixed)
        r.flags |= TK_FONT_FIXED;
    if (d.flags & FXFont::Scalable)
        r.flags |= TK_FONT_SCALABLE;
    return r;
}

// The face is ordered by its bytes, which is consistent but not alphabetical. The same fields
// decide here and in operator==, so neither description is less than the other exactly when they
// are equal.
bool FXFontDescW::operator<(const FXFontDescW& o) const {
    int c = memcmp(face, o.face, sizeof face);
    if (c != 0)
        return c < 0;
    if (size != o.size)
        return size < o.size;
    if (weight != o.weight)
        return weight < o.weight;
    if (slant != o.slant)
        return slant < o.slant;
    return flags < o.flags;
}

bool FXFontDescW::operator==(const FXFontDescW& o) const {
    return memcmp(face, o.face, sizeof face) == 0 && size == o.size && weight == o.weight &&
           slant == o.slant && flags == o.flags;
}

// ---- colour handles, timers, wait cursor -----------------------------------------

FXColor FXColorHandle::resolve(const FXApp* app) const {
    if (!isStock())
        return value_;
    const FXToolkitApp* t = FXToolkitApp::of(app);
    // The const_cast is needed because looking up a stock colour may fill the colour cache. An app
    // that is not an FXToolkitApp gives 0.
    return t ? const_cast<FXToolkitApp*>(t)->getStockColorValue(stock_) : 0;
}

FXTimerHandle addTimeout(FXApp* app, FXObject* target, FXSelector selector, FXuint ms, void* data) {
    FXTimerHandle h;
    if (!app || !target)
        return h;
    app->addTimeout(target, selector, ms, data);
    // The handle is just the target and selector pair, so two timers with the same pair cannot be
    // told apart by their handles.
    h.target = target;
    h.selector = selector;
    return h;
}

void removeTimeout(FXApp* app, FXTimerHandle& handle) {
    if (app && handle.valid())
        app->removeTimeout(handle.target, handle.selector);
    // Reset even when there is no app, to the same value that addTimeout returns when it starts
    // nothing.
    handle = FXTimerHandle();
}

bool hasTimeout(const FXApp* app, const FXTimerHandle& handle) {
    return app && handle.valid() && app->hasTimeout(handle.target, handle.selector);
}

namespace {
// Stock FOX keeps the wait-cursor nesting count private and offers no query.
// An explicit instantiation may name a private member; this one hands out a
// pointer to the count, which is only ever read.
struct WaitCountTag {
    typedef FXuint FXApp::*type;
    // Found through its WaitCountTag argument alone; the body comes from the MemberGrant
    // instantiation below, without which calls would not link.
    friend type waitCountMember(WaitCountTag);
};
template <typename Tag, typename Tag::type Member>
struct MemberGrant {
    friend typename Tag::type waitCountMember(Tag) { return Member; }
};
template struct MemberGrant<WaitCountTag, &FXApp::waitCount>;
} // namespace

FXint getWaitCursorCount(const FXApp* app) { return app ? FXint(app->*waitCountMember(WaitCountTag())) : 0; }

FXint endWaitCursor(FXApp* app, FXint levels) {
    if (!app)
        return 0;
    FXint have = getWaitCursorCount(app);
    // Zero, a negative number or more levels than are open ends them all: with 3 open, 5 ends 3.
    // The number ended is returned, so that beginWaitCursor can later restore the same depth.
    FXint n = (levels <= 0 || levels > have) ? have : levels;
    for (FXint i = 0; i < n; ++i)
        app->endWaitCursor();
    return n;
}

void beginWaitCursor(FXApp* app, FXint count) {
    if (!app)
        return;
    for (FXint i = 0; i < count; ++i)
        app->beginWaitCursor();
}

// ---- FXToolkitApp -------------------------------------------------------------------

FXIMPLEMENT(FXToolkitApp, FXApp, nullptr, 0)

FXToolkitApp::FXToolkitApp(const FXString& name, const FXString& vendor) : FXApp(name, vendor) {}

FXToolkitApp::FXToolkitApp(const FXWString& name, const FXWString& vendor)
    : FXApp(name.toUTF8(), vendor.toUTF8()) {}

FXToolkitApp::~FXToolkitApp() {
    // The signal goes before the receiver it was built with, so it never names a deleted target.
    delete wake_;
    delete wakeReceiver_;
    for (auto& f : fontCache_)
        delete f.second;
    delete lineBreak_;
}

// ---- images by name and from data ------------------------------------------------

namespace {
// Both hooks belong to the process, not to one app object, and are atomic so that they can be set
// on one thread while another reads them.
std::atomic<FXToolkitApp::ResourceReader> resourceReader{nullptr};
std::atomic<FXToolkitApp::HelpPopupHook> helpPopupHook{nullptr};

bool readBootDiskFile(const char* name, std::vector<unsigned char>& bytes) {
    OSFile* file = OSFiles().open(name);
    if (!file)
        return false;
    int64_t size = file->size();
    // The size is checked as 64 bits before it is narrowed for the read; empty files count as
    // failures.
    bool ok = size > 0 && size <= int64_t(TK_MAX_NAMED_FILE);
    if (ok) {
        bytes.resize(size_t(size));
        uint32_t done = 0;
        // A short read is a failure too, and `bytes` is then emptied below so that the caller
        // never sees part of a file.
        ok = file->read(bytes.data(), uint32_t(size), done) && done == uint32_t(size);
    }
    file->close();
    if (!ok)
        bytes.clear();
    return ok;
}
} // namespace

void FXToolkitApp::setResourceReader(ResourceReader reader) { resourceReader = reader; }
FXToolkitApp::ResourceReader FXToolkitApp::getResourceReader() { return resourceReader; }

// Tries the installed reader, then the built-in images, then the file on disk; the first hit wins,
// so a reader can replace a built-in image. A reader that reports success with no bytes counts as
// a miss.
bool FXToolkitApp::readNamedResource(const char* name, std::vector<unsigned char>& bytes) {
    bytes.clear();
    if (!name || !*name)
        return false;
    if (ResourceReader reader = resourceReader.load())
        if (reader(name, bytes) && !bytes.empty())
            return true;
    // A reader that failed may have left some bytes behind.
    bytes.clear();
    if (const FXBuiltinImage* builtin = findBuiltinImage(name)) {
        const unsigned char* data = static_cast<const unsigned char*>(builtin->data);
        bytes.assign(data, data + builtin->size);
        return true;
    }
    return readBootDiskFile(name, bytes);
}

FXImage* FXToolkitApp::loadImage(const char* name, FXuint options) {
    std::vector<unsigned char> bytes;
    if (!readNamedResource(name, bytes))
        return nullptr;
    // Options of 0 stand for the default set, here and in the three loaders below.
    return makePNGImage(this, bytes.data(), FXuint(bytes.size()), options ? options : TK_IMAGE_DEFAULT);
}

FXImage* FXToolkitApp::loadImage(const void* data, FXuint size, FXuint options) {
    return data ? loadImageStub(data, size, options ? options : TK_IMAGE_DEFAULT) : nullptr;
}

FXIcon* FXToolkitApp::loadIcon(const char* name, FXuint options, FXColor transparent) {
    std::vector<unsigned char> bytes;
    if (!readNamedResource(name, bytes))
        return nullptr;
    return makePNGIcon(this, bytes.data(), FXuint(bytes.size()), options ? options : TK_ICON_DEFAULT,
                       transparent);
}

FXIcon* FXToolkitApp::loadIcon(const void* data, FXuint size, FXuint options, FXColor transparent) {
    return data ? loadIconStub(data, size, options ? options : TK_ICON_DEFAULT, transparent) : nullptr;
}

void FXToolkitApp::freeImage(FXImage* image) { freeImageStub(image); }

// ---- modality ------------------------------------------------------------------------

bool FXToolkitApp::isModalWindow(const FXWindow* window) const {
    for (const ModalRecord& r : modal_)
        if (r.window == window)
            return true;
    return false;
}

void FXToolkitApp::makeModal(FXWindow* window) {
    if (!window || !window->id() || isModalWindow(window))
        return;
    // The focus window is noted now, so that doneModal can give the focus back. The last record is
    // the one that decides who gets input; a window without an id, or one already recorded, was
    // turned away above.
    modal_.push_back(ModalRecord{window, getFocusWindow()});
    FXWindow* shell = window->getShell();
    if (shell->shown())
        shell->raise();
}

namespace {

// Depth-first search that only compares the address of `window` and never reads through it. `top`
// itself does not count as a match.
bool inWindowTree(const FXWindow* top, const FXWindow* window) {
    for (const FXWindow* child = top->getFirst(); child; child = child->getNext())
        if (child == window || inWindowTree(child, window))
            return true;
    return false;
}

} // namespace

void FXToolkitApp::doneModal(FXWindow* window, FXint shown, FXint restoreFocus) {
    // Searched from the newest record down, and the record need not be the newest: ending an outer
    // modal window leaves the inner one in force.
    for (size_t i = modal_.size(); i-- > 0;) {
        if (modal_[i].window != window)
            continue;
        // Copied and erased before anything else, so whatever runs during hide() or setFocus()
        // already sees the window as no longer modal.
        ModalRecord r = modal_[i];
        modal_.erase(modal_.begin() + FXival(i));
        if (!shown && window->shown())
            window->hide();
        // Still there? Looked for by address in the window tree: the window
        // may have been deleted meanwhile, so it is not asked itself.
        if (restoreFocus && r.focus && inWindowTree(getRootWindow(), r.focus))
            r.focus->setFocus();
        return;
    }
}

bool FXToolkitApp::acceptsInput(const FXWindow* window) const {
    if (modal_.empty())
        return true;
    const FXWindow* modal = modal_.back().window;
    // Climbs by owner where there is one and by parent otherwise. A dialog owned by the modal
    // window therefore accepts input although it is not inside it: the step from the dialog to its
    // owner reaches `modal`. A null window, as for an unknown id, is refused while anything is
    // modal.
    for (const FXWindow* w = window; w; w = w->getOwner() ? w->getOwner() : w->getParent()) {
        if (w == modal)
            return true;
        if (w == getRootWindow())
            break;
    }
    return false;
}

bool FXToolkitApp::dispatchEvent(FXRawEvent& ev) {
    if (!modal_.empty()) {
        // Only keyboard, pointer and crossing events are held back. Others, such as exposure,
        // still reach FXApp, so blocked windows go on being repainted.
        switch (ev.xany.type) {
        case KeyPress:
        case KeyRelease:
        case ButtonPress:
        case ButtonRelease:
        case MotionNotify:
        case EnterNotify:
        case LeaveNotify:
            if (!acceptsInput(findWindowWithId(FXID(ev.xany.window))))
                return true; // taken: it goes nowhere
            break;
        default:
            break;
        }
    }
    return FXApp::dispatchEvent(ev);
}

// ---- windows -------------------------------------------------------------------------

void FXToolkitApp::destroyWindow(FXWindow* window) {
    if (!window)
        return;
    // Ends modality without hiding or moving the focus, so that no record is left naming a window
    // whose id is about to go.
    while (isModalWindow(window))
        doneModal(window, 1, 0);
    window->destroy();
}

void FXToolkitApp::removeRoot() {
    // Cleared first, because the records point at windows that are deleted below.
    modal_.clear();
    FXWindow* root = getRootWindow();
    if (!root)
        return;
    // The last child is asked for afresh each time, since deleting one window unlinks it and may
    // take others along.
    while (FXWindow* w = root->getLast())
        delete w;
}

FXWindow* FXToolkitApp::getMainWindow(FXint which) const {
    // Qualified, because the plain name would find this member and not the free function.
    return FX::getMainWindow(const_cast<FXToolkitApp*>(this), which);
}

// ---- help ----------------------------------------------------------------------------

void FXToolkitApp::setHelpPopupHook(HelpPopupHook hook) { helpPopupHook = hook; }

bool FXToolkitApp::showHelp(const showHelpParams& request) {
    // Read once, so that the test and the call use the same hook even if it is changed in between.
    HelpPopupHook hook = helpPopupHook;
    if ((request.flags & TK_HELP_POPUP) && hook)
        return hook(this, request);
    return false;
}

// ---- the event loop ------------------------------------------------------------------

// Receives the wake-up signal on the GUI thread; its only work is that the
// loop woke.
class FXToolkitApp::WakeReceiver : public FXObject {
public:
    explicit WakeReceiver(std::atomic<bool>& pending) : pending_(pending) {}
    long handle(FXObject*, FXSelector, void*) override {
        // From here on the next unfreeze sends a signal again.
        pending_ = false;
        return 1;
    }

private:
    std::atomic<bool>& pending_;
};

// False means that create() has not yet made the signal. True also covers a call that sends
// nothing because an earlier wake-up is still waiting: of two calls before the loop wakes, only
// the first signals.
bool FXToolkitApp::unfreeze() {
    if (!wake_)
        return false;
    if (!wakePending_.exchange(true))
        wake_->signal(); // one outstanding wake-up at most: the pipe never fills
    return true;
}

// True when a refresh pass was run, false when there was nothing to do.
bool FXToolkitApp::dispatchChores() {
    if (!hasPendingRefresh())
        return false;
    runRefreshPass();
    return true;
}

// ---- changes of the display and of settings ----------------------------------------

namespace {
void sendToTree(FXWindow* w, FXSelector sel, void* data) {
    // The next sibling is taken before the message: a handler may delete
    // its own window's children, never a sibling.
    for (FXWindow* c = w; c;) {
        FXWindow* next = c->getNext();
        c->handle(c->getApp(), sel, data);
        // The children are looked up after the message, so those a handler added or removed are
        // taken as they now stand. The window itself must outlive its handler, as it is still used
        // here.
        if (c->getFirst())
            sendToTree(c->getFirst(), sel, data);
        c = next;
    }
}
} // namespace

// Stock colours are read again after a change; stock fonts stay (windows
// hold them).
void FXToolkitApp::sendDisplayChanged(void* data) {
    // Emptied before the messages go out, so that a handler asking for a stock colour gets the new
    // value.
    colorCache_.clear();
    if (FXWindow* root = getRootWindow())
        if (root->getFirst())
            sendToTree(root->getFirst(), FXSEL(TK_SEL_DISPLAY_CHANGED, 0), data);
}

void FXToolkitApp::sendSettingChanged(void* data) {
    colorCache_.clear();
    if (FXWindow* root = getRootWindow())
        if (root->getFirst())
            sendToTree(root->getFirst(), FXSEL(TK_SEL_SETTING_CHANGED, 0), data);
}

// Null for a null app and for a plain FXApp; the free functions at the end rely on this.
FXToolkitApp* FXToolkitApp::of(FXApp* app) { return dynamic_cast<FXToolkitApp*>(app); }
const FXToolkitApp* FXToolkitApp::of(const FXApp* app) { return dynamic_cast<const FXToolkitApp*>(app); }

// Keeps the tables one-to-one by dropping the number's old name and the name's old number. With
// "a" as 1 and "b" as 2, registering 1 as "b" removes "a" and number 2, leaving only "b" as 1.
void FXToolkitApp::registerSystemAtom(FXAtomKind kind, FXint number, const FXString& name) {
    Atoms& a = atoms(kind);
    auto old = a.byNumber.find(number);
    if (old != a.byNumber.end())
        a.byName.erase(old->second);
    auto taken = a.byName.find(name.text());
    if (taken != a.byName.end())
        a.byNumber.erase(taken->second);
    a.byName[name.text()] = number;
    a.byNumber[number] = name.text();
}

// A known name gives its number whatever `create` says. An unknown one gives -1 unless it may be
// created and is not empty.
FXint FXToolkitApp::registerStock(FXAtomKind kind, const FXString& name, bool create) {
    Atoms& a = atoms(kind);
    auto it = a.byName.find(name.text());
    if (it != a.byName.end())
        return it->second;
    if (!create || name.empty())
        return -1;
    // A reference, so that the increment below advances the member; fonts and colours count
    // separately. Numbers already claimed through registerSystemAtom are skipped: if n is taken, n
    // + 1 is given out and the counter moves on to n + 2.
    FXint& next = kind == TK_ATOM_FONT ? nextDynamicFont_ : nextDynamicColor_;
    while (a.byNumber.count(next))
        ++next;
    FXint number = next++;
    registerSystemAtom(kind, number, name);
    return number;
}

FXint FXToolkitApp::registerStockFont(const FXString& name, bool create) {
    return registerStock(TK_ATOM_FONT, name, create);
}
FXint FXToolkitApp::registerStockColor(const FXString& name, bool create) {
    return registerStock(TK_ATOM_COLOR, name, create);
}

FXString FXToolkitApp::getStockAtomName(FXAtomKind kind, FXint number) const {
    const Atoms& a = kind == TK_ATOM_FONT ? fonts_ : colors_;
    auto it = a.byNumber.find(number);
    return it == a.byNumber.end() ? FXString() : FXString(it->second.c_str());
}

bool FXToolkitApp::getStockFontDesc(FXint number, FXFontDescW& desc) {
    // A registered dynamic font has no description of its own and takes that of the normal font.
    if (number >= TK_STOCK_FIRST_DYNAMIC && fonts_.byNumber.count(number))
        return getSystemDefaultFont(TK_STOCK_FONT_NORMAL, desc);
    return getSystemDefaultFont(number, desc);
}

// The cache owns the font, so callers must not delete it, and each number keeps giving the same
// object until resetStockAtoms. A failed lookup is not cached.
FXFont* FXToolkitApp::getStockFont(FXint number) {
    auto it = fontCache_.find(number);
    if (it != fontCache_.end())
        return it->second;
    FXFontDescW d;
    if (!getStockFontDesc(number, d))
        return nullptr;
    FXFont* font = new FXFont(this, d.toFXFontDesc());
    // Without a display the font stays uncreated; create() finishes it later.
    if (getDisplay())
        font->create();
    fontCache_[number] = font;
    return font;
}

bool FXToolkitApp::hasStockColor(FXint number) {
    FXColor c;
    if (colorCache_.count(number))
        return true;
    if (number >= TK_STOCK_FIRST_DYNAMIC)
        return colors_.byNumber.count(number) != 0;
    return getSystemDefaultColor(number, c);
}

// Registered dynamic colours take the foreground colour. An unknown number gives 0 and is not
// cached; since 0 is also a possible colour, hasStockColor is the way to tell the two apart.
FXColor FXToolkitApp::getStockColorValue(FXint number) {
    auto it = colorCache_.find(number);
    if (it != colorCache_.end())
        return it->second;
    FXColor c = 0;
    bool known = number >= TK_STOCK_FIRST_DYNAMIC && colors_.byNumber.count(number)
                     ? getSystemDefaultColor(TK_STOCK_COLOR_FORE, c)
                     : getSystemDefaultColor(number, c);
    if (!known)
        return 0;
    colorCache_[number] = c;
    return c;
}

// Deletes the fonts themselves, so pointers obtained from getStockFont before this call must no
// longer be used. The registered names and numbers stay.
void FXToolkitApp::resetStockAtoms() {
    for (auto& f : fontCache_)
        delete f.second;
    fontCache_.clear();
    colorCache_.clear();
}

bool FXToolkitApp::getSystemDefaultColor(FXint number, FXColor& color) {
    switch (number) {
    case TK_STOCK_COLOR_BASE:
        color = getBaseColor();
        return true;
    case TK_STOCK_COLOR_BORDER:
        color = getBorderColor();
        return true;
    case TK_STOCK_COLOR_HILITE:
        color = getHiliteColor();
        return true;
    case TK_STOCK_COLOR_SHADOW:
        color = getShadowColor();
        return true;
    case TK_STOCK_COLOR_BACK:
        color = getBackColor();
        return true;
    case TK_STOCK_COLOR_FORE:
        color = getForeColor();
        return true;
    case TK_STOCK_COLOR_TIPBACK:
        color = getTipbackColor();
        return true;
    case TK_STOCK_COLOR_TIPFORE:
        color = getTipforeColor();
        return true;
    default:
        // `color` is left untouched for an unknown number.
        return false;
    }
}

bool FXToolkitApp::getSystemDefaultFont(FXint number, FXFontDescW& desc) {
    // TK_STOCK_FONT_SMALL serves as the upper end of the range; a stock font numbered above it
    // would be refused here.
    if (number < 0 || number > TK_STOCK_FONT_SMALL)
        return false;
    FXFontDescW d;
    if (getNormalFont()) {
        FXFontDesc fd;
        getNormalFont()->getFontDesc(fd);
        d = FXFontDescW::fromFXFontDesc(fd);
    } else {
        d.setFace(FXWString(u"Sans"));
        // FOX counts font sizes in tenths of a point, so this is 9 points.
        d.size = 90;
        d.weight = 400;
    }
    if (d.getFace().empty())
        d.setFace(FXWString(u"Sans"));
    if (d.size == 0)
        d.size = 90;
    // Variants start upright even if the app's normal font is slanted. The weight is not reset:
    // only the bold variants set their own.
    d.slant = TK_FONT_SLANT_REGULAR;
    switch (number) {
    case TK_STOCK_FONT_BOLD:
        d.weight = 700;
        break;
    case TK_STOCK_FONT_ITALIC:
        d.slant = TK_FONT_SLANT_ITALIC;
        break;
    case TK_STOCK_FONT_BOLD_ITALIC:
        d.weight = 700;
        d.slant = TK_FONT_SLANT_ITALIC;
        break;
    case TK_STOCK_FONT_FIXED:
        d.setFace(FXWString(u"Mono"));
        d.flags |= TK_FONT_FIXED;
        break;
    case TK_STOCK_FONT_SMALL:
        // Multiplied before dividing to keep the precision: 90 becomes 72.
        d.size = d.size * 4 / 5;
        break;
    default:
        break;
    }
    desc = d;
    return true;
}

FXImage* FXToolkitApp::loadImageStub(const void* data, FXuint size, FXuint options) {
    return makePNGImage(this, data, size, options);
}

FXIcon* FXToolkitApp::loadIconStub(const void* data, FXuint size, FXuint options, FXColor transparent) {
    return makePNGIcon(this, data, size, options, transparent);
}

void FXToolkitApp::freeImageStub(FXImage* image) { delete image; }

// Made once, for the locale that is the default at that moment, and owned by the app. A failure is
// not remembered, so the next call tries again. The iterator is shared and keeps its text and
// position, so each user has to set its own text first.
icu::BreakIterator* FXToolkitApp::getLineBreakIterator() {
    if (!lineBreak_) {
        UErrorCode status = U_ZERO_ERROR;
        icu::BreakIterator* it = icu::BreakIterator::createLineInstance(icu::Locale::getDefault(), status);
        if (U_FAILURE(status)) {
            delete it;
            return nullptr;
        }
        lineBreak_ = it;
    }
    return lineBreak_;
}

// A store set from outside takes precedence. Otherwise an adapter over the app's registry is made
// on first use and kept; setting a null store brings it back.
FXSettingsStore* FXToolkitApp::getSettingsStore() {
    if (settingsStore_)
        return settingsStore_;
    if (!registryStore_)
        registryStore_.reset(makeRegistry());
    return registryStore_.get();
}

FXSettingsStore* FXToolkitApp::makeRegistry() { return new FXSettingsAdapter(reg()); }

// Ownership stays with the caller: the destructor does not delete this store, so it has to outlive
// its use here.
void FXToolkitApp::setSettingsStore(FXSettingsStore* store) { settingsStore_ = store; }

void FXToolkitApp::create() {
    FXApp::create();
    // Made once only, even if create() runs again, and not without a display.
    if (!wake_ && getDisplay()) {
        wakeReceiver_ = new WakeReceiver(wakePending_);
        wake_ = new FXGUISignal(this, wakeReceiver_, 0);
    }
    // Fonts handed out before the display was open are completed here.
    for (auto& f : fontCache_)
        f.second->create();
}

FXFont* getStockFont(FXApp* app, FXint number) {
    FXToolkitApp* t = FXToolkitApp::of(app);
    return t ? t->getStockFont(number) : nullptr;
}

FXColor getStockColorValue(FXApp* app, FXint number) {
    FXToolkitApp* t = FXToolkitApp::of(app);
    return t ? t->getStockColorValue(number) : 0;
}

} // namespace FX
