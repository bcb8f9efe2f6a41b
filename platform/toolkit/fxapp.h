// The application extras: stock fonts and colours addressed by number and
// name, the font description, timers with handles, the wait-cursor nesting
// count, the line-break iterator, video mode and settings store.
//
// FXToolkitApp is the application class the system's application object
// derives from; the operations of the original build's FXApp that stock FOX
// lacks are members here. Operations that also make sense for a plain FXApp
// are free functions taking an FXApp*.
#pragma once

#include <fox-1.6/fx.h>

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/fxtheme.h"
#include "platform/toolkit/fxwstring.h"

U_NAMESPACE_BEGIN
class BreakIterator;
U_NAMESPACE_END

namespace FX {

class FXSettingsStore;

// ---- Font description ---------------------------------------------------------
// The system's font description and cache key. Weights 100 to 900 (400
// normal, 700 bold); converted to FOX's FXFontDesc (weights 10 to 90) only
// when a font is made.
enum : FXuint {
    TK_FONT_SLANT_REGULAR = 0,
    TK_FONT_SLANT_ITALIC = 1,
    TK_FONT_SLANT_OBLIQUE = 2,
};
enum : FXuint {
    TK_FONT_FIXED = 0x0001,        // fixed pitch wanted
    TK_FONT_ANTIALIAS = 0x0800,    // antialiased rendering
    TK_FONT_NO_ANTIALIAS = 0x1000, // no antialiasing
    TK_FONT_SCALABLE = 0x2000,     // a scalable (outline) face
};
struct FXFontDescW {
    char16_t face[48] = {}; // face name, NUL-terminated within the 48 units
    FXuint size = 90;       // decipoints
    FXuint weight = 400;    // 100..900 (higher values are kept, FOX clamps)
    FXuint slant = TK_FONT_SLANT_REGULAR;
    FXuint flags = 0;

    void setFace(const FXWString& name); // cut to 47 units, never inside a surrogate pair
    FXWString getFace() const;
    FXFontDesc toFXFontDesc() const;
    static FXFontDescW fromFXFontDesc(const FXFontDesc& desc);
    bool operator<(const FXFontDescW& o) const;
    bool operator==(const FXFontDescW& o) const;
};

// The order of a font cache keyed by description: a byte-wise comparison of
// the whole description (two descriptions are the same key only when every
// field is the same).
struct FXFontDescLess {
    bool operator()(const FXFontDescW& a, const FXFontDescW& b) const {
        static_assert(sizeof(FXFontDescW) == sizeof(a.face) + 4 * sizeof(FXuint), "no padding in the key");
        return memcmp(&a, &b, sizeof(FXFontDescW)) < 0;
    }
};

// ---- Stock atoms ----------------------------------------------------------------
enum : FXint {
    // Stock fonts of the toolkit itself.
    TK_STOCK_FONT_NORMAL = 0,
    TK_STOCK_FONT_BOLD = 1,
    TK_STOCK_FONT_ITALIC = 2,
    TK_STOCK_FONT_BOLD_ITALIC = 3,
    TK_STOCK_FONT_FIXED = 4,
    TK_STOCK_FONT_SMALL = 5,
    // Stock colours of the toolkit itself.
    TK_STOCK_COLOR_BASE = 0,
    TK_STOCK_COLOR_BORDER = 1,
    TK_STOCK_COLOR_HILITE = 2,
    TK_STOCK_COLOR_SHADOW = 3,
    TK_STOCK_COLOR_BACK = 4,
    TK_STOCK_COLOR_FORE = 5,
    TK_STOCK_COLOR_TIPBACK = 6,
    TK_STOCK_COLOR_TIPFORE = 7,
    TK_STOCK_FIRST_APP = 8,     // numbers from 8 up belong to the application
    TK_STOCK_FIRST_DYNAMIC = 64 // names registered with create get numbers from here
};
enum FXAtomKind {
    TK_ATOM_FONT = 0,
    TK_ATOM_COLOR = 1
};

// A colour as painting code holds it: a reference to a stock colour of the
// application (resolved when used, so it follows a changed theme) or an owned
// value.
class FXColorHandle {
public:
    FXColorHandle() = default;
    static FXColorHandle stock(FXint number) {
        FXColorHandle h;
        h.stock_ = number;
        return h;
    }
    static FXColorHandle owned(FXColor value) {
        FXColorHandle h;
        h.value_ = value;
        return h;
    }
    bool isStock() const { return stock_ >= 0; }
    FXint stockNumber() const { return stock_; }
    FXColor ownedValue() const { return value_; }
    // The colour now: a stock colour through the application (0 when the
    // application has no such colour), else the owned value.
    FXColor resolve(const FXApp* app) const;
    // The colour now, through the running application: lets a handle be
    // given where FOX takes an FXColor (window->setBackColor(handle)).
    operator FXColor() const { return resolve(FXApp::instance()); }
    bool operator==(const FXColorHandle& o) const { return stock_ == o.stock_ && value_ == o.value_; }
    bool operator!=(const FXColorHandle& o) const { return !(*this == o); }

private:
    FXint stock_ = -1;
    FXColor value_ = 0;
};
// The system's name of the colour handle.
typedef FXColorHandle FXStockColor;

// The recorded video mode (the window system's screen is what it is; the
// boot menu asks for 800 x 600 with 24 bits).
struct FXVideoInfo {
    FXint width = 0;
    FXint height = 0;
    FXint bitsPerPixel = 0;
};

// A timer: the pair of target and selector (stock FOX keeps one timer per
// pair; adding again replaces it).
// Where the system keeps "a pointer to FXTimer, null when none is pending",
// it keeps an FXTimerHandle: it starts null, compares with nullptr, tests as
// a bool and is set to nullptr when the timer is gone.
struct FXTimerHandle {
    FXObject* target = nullptr;
    FXSelector selector = 0;
    FXTimerHandle() = default;
    FXTimerHandle(std::nullptr_t) {}
    bool valid() const { return target != nullptr; }
    explicit operator bool() const { return valid(); }
    bool operator==(const FXTimerHandle& o) const { return target == o.target && selector == o.selector; }
    bool operator!=(const FXTimerHandle& o) const { return !(*this == o); }
};
FXTimerHandle addTimeout(FXApp* app, FXObject* target, FXSelector selector, FXuint ms, void* data = nullptr);
// Removes the timer if pending; the handle becomes invalid.
void removeTimeout(FXApp* app, FXTimerHandle& handle);
bool hasTimeout(const FXApp* app, const FXTimerHandle& handle);

// Wait cursor: ends `levels` levels of the wait-cursor nesting (0: all) and
// answers how many were ended; beginWaitCursor(app, n) takes that count back.
FXint endWaitCursor(FXApp* app, FXint levels);
void beginWaitCursor(FXApp* app, FXint count);
FXint getWaitCursorCount(const FXApp* app);

// The largest file of the boot disk that loadImage / loadIcon read by name.
constexpr FXuint TK_MAX_NAMED_FILE = 16u << 20;

class FXToolkitApp : public FXApp {
    FXDECLARE(FXToolkitApp)
public:
    FXToolkitApp(const FXString& name = "Application", const FXString& vendor = "FoxDefault");
    FXToolkitApp(const FXWString& name, const FXWString& vendor);
    virtual ~FXToolkitApp();

    // The application of a window (null when it is not an FXToolkitApp).
    static FXToolkitApp* of(FXApp* app);
    static const FXToolkitApp* of(const FXApp* app);

    // ---- atoms
    // Gives stock atom `number` of `kind` the name; a number registered again
    // is renamed (its old name no longer finds it).
    void registerSystemAtom(FXAtomKind kind, FXint number, const FXString& name);
    // The number of the stock font/colour with that name; -1 when absent,
    // unless `create`: then the name gets a new number (from 64 up), whose
    // font is the normal font and whose colour is the fore colour.
    FXint registerStockFont(const FXString& name, bool create = false);
    FXint registerStockColor(const FXString& name, bool create = false);
    FXString getStockAtomName(FXAtomKind kind, FXint number) const;

    // The stock font `number` (made and cached on first use from
    // getSystemDefaultFont; created when the application is); null for an
    // unknown number.
    FXFont* getStockFont(FXint number);
    // The description of stock font `number` (false when unknown).
    bool getStockFontDesc(FXint number, FXFontDescW& desc);
    // The value of stock colour `number` (0 when unknown; see hasStockColor).
    FXColor getStockColorValue(FXint number);
    bool hasStockColor(FXint number);
    // A handle to stock colour `number`.
    FXColorHandle getStockColor(FXint number) const { return FXColorHandle::stock(number); }
    // Drops cached stock fonts and colours (after a setting change).
    void resetStockAtoms();

    // The defaults behind the stock atoms. The toolkit answers 0 to 7 (see
    // docs/toolkit.md); applications override and chain for their numbers.
    virtual bool getSystemDefaultColor(FXint number, FXColor& color);
    virtual bool getSystemDefaultFont(FXint number, FXFontDescW& desc);

    // ---- images by name and from data
    // Reads a named resource whole: through the resource reader set with
    // setResourceReader (the resource archive; FXKelvaneApp installs one),
    // else the layer's built-in images, else the file of that name on the
    // boot disk (through OSFiles; at most TK_MAX_NAMED_FILE bytes). False
    // when none has it.
    virtual bool readNamedResource(const char* name, std::vector<unsigned char>& bytes);
    typedef bool (*ResourceReader)(const char* name, std::vector<unsigned char>& bytes);
    static void setResourceReader(ResourceReader reader);
    static ResourceReader getResourceReader();

    // The system's image operations. The base makes a new image every call
    // (the caller frees it with freeImage): by name from readNamedResource,
    // from PNG data of a known size through the stubs; null for a missing
    // or broken PNG. Options 0 become TK_IMAGE_DEFAULT (images) and
    // TK_ICON_DEFAULT (icons). The application object overrides them with
    // its caches.
    virtual FXImage* loadImage(const char* name, FXuint options = 0);
    virtual FXImage* loadImage(const void* data, FXuint size, FXuint options = 0);
    virtual FXIcon* loadIcon(const char* name, FXuint options = 0, FXColor transparent = 0);
    virtual FXIcon* loadIcon(const void* data, FXuint size, FXuint options = 0, FXColor transparent = 0);
    // The names the system calls them by (the last argument is reserved, 0).
    FXImage* loadImageByName(const char* name, FXuint options = 0, FXuint reserved = 0) {
        (void)reserved;
        return loadImage(name, options);
    }
    FXIcon* loadIconByName(const char* name, FXuint options = 0, FXColor transparent = 0,
                           FXuint reserved = 0) {
        (void)reserved;
        return loadIcon(name, options, transparent);
    }
    // Frees an image or icon that loadImage / loadIcon gave (destroyed on the
    // display and deleted). An application with caches overrides it so that
    // a cached image leaves its cache.
    virtual void freeImage(FXImage* image);

    // ---- images: the stubs the application's caches call (PNG data of a known size).
    FXImage* loadImageStub(const void* data, FXuint size, FXuint options);
    FXIcon* loadIconStub(const void* data, FXuint size, FXuint options, FXColor transparent);
    void freeImageStub(FXImage* image);

    // ---- modal loops (stock bodies under the original names)
    FXint runModalForStub(FXWindow* window) { return runModalFor(window); }
    FXint runWhileEventsStub() {
        runWhileEvents();
        return 1;
    }
    void beginSuperModeStub() { ++superMode_; }
    void endSuperModeStub() {
        if (superMode_ > 0)
            --superMode_;
    }
    FXint getSuperModeDepth() const { return superMode_; }

    // ---- modality without a loop of its own
    // The window becomes modal while the event loop goes on: until doneModal,
    // input (keys, buttons, motion, crossing) for windows outside it and the
    // windows it owns is dropped by dispatchEvent; the window is raised.
    // Nothing for a null, uncreated or already modal window. Windows made
    // modal later nest inside (the latest one takes the input).
    void makeModal(FXWindow* window);
    // Ends the window's modal state: with `shown` 0 the window is hidden;
    // with `restoreFocus` non-zero the window that had the focus before
    // makeModal gets it back (when it is still there). Nothing when the
    // window is not modal.
    void doneModal(FXWindow* window, FXint shown, FXint restoreFocus);
    bool isModalWindow(const FXWindow* window) const;
    // Whether input for `window` passes the modal window (true without one).
    bool acceptsInput(const FXWindow* window) const;

    // ---- windows
    // Takes a window off the display: its modal state ends, its server side
    // is destroyed (the object stays). The application object overrides it
    // to drop what it keeps for the window.
    virtual void destroyWindow(FXWindow* window);
    // Deletes every top-level window (the root's children), before the
    // application frees its images.
    virtual void removeRoot();
    // The window dialogs are put over (getMainWindow(app, mode) of
    // fxdialogs.h): 1, the first shown FXMainWindow, else the first shown
    // top-level window; 0, the first FXMainWindow; else the root window.
    FXWindow* getMainWindow(FXint which = 0) const;

    // ---- help
    // A help request. Flags: TK_HELP_POPUP shows `text` in a pop-up at (x,
    // y); TK_HELP_DEFAULT_FILE lets the application's help file stand in
    // for an empty `file` even when a topic is given.
    enum : FXuint {
        TK_HELP_POPUP = 0x2,
        TK_HELP_DEFAULT_FILE = 0x4,
    };
    struct showHelpParams {
        FXWString file;  // the help file
        FXWString topic; // the topic in it
        FXWString text;  // a text of its own (pop-up)
        FXWindow* window = nullptr;
        FXint x = 0, y = 0; // the pop-up's place on the screen
        FXuint flags = 0;
        FXuint context = 0;
    };
    // Whether help can be shown; false here.
    virtual bool hasHelp() { return false; }
    // Shows help: a pop-up request through the pop-up hook (the help pop-up
    // installs it), else false. The application object overrides it.
    virtual bool showHelp(const showHelpParams& request);
    typedef bool (*HelpPopupHook)(FXToolkitApp* app, const showHelpParams& request);
    static void setHelpPopupHook(HelpPopupHook hook);

    // ---- the event loop
    // Wakes an event loop that waits for events (any thread). True when the
    // loop was woken (false before create). Repeated calls before the loop
    // wakes send one wake-up.
    virtual bool unfreeze();
    // Runs the layer's own chores (the pending refresh pass); true when one
    // ran. The application object runs its queue first and falls back here.
    virtual bool dispatchChores();

    // ---- changes of the display and of settings
    // Sends TK_SEL_DISPLAY_CHANGED / TK_SEL_SETTING_CHANGED (id 0, data
    // `data`) to every window of the application, parents before children.
    void sendDisplayChanged(void* data = nullptr);
    void sendSettingChanged(void* data = nullptr);

    // ---- text
    // One line-break iterator per application (ICU, default locale); null
    // when ICU cannot make one. Owned by the application.
    icu::BreakIterator* getLineBreakIterator();

    // ---- display
    void setDefaultVideoMode(const FXVideoInfo& info) { videoMode_ = info; }
    const FXVideoInfo& getDefaultVideoMode() const { return videoMode_; }
    // FOX renders through Xft and FreeType already: the call is recorded.
    void GrEnableFreeType(bool enable) { freeType_ = enable; }
    bool isFreeTypeEnabled() const { return freeType_; }

    // ---- settings
    // The store behind FXWindowSettings: the one setSettingsStore gave (not
    // owned), else the one makeRegistry makes on first use (owned).
    FXSettingsStore* getSettingsStore();
    void setSettingsStore(FXSettingsStore* store);
    // Makes the application's own store; by default FOX's registry of the
    // application (reg()) through FXSettingsAdapter.
    virtual FXSettingsStore* makeRegistry();

    // ---- look
    FXTheme& getTheme() { return theme_; }

    virtual void create();

protected:
    // Drops input that the modal window (makeModal) keeps from other
    // windows, then FOX's dispatch. An application that overrides it chains
    // to FXToolkitApp::dispatchEvent.
    virtual bool dispatchEvent(FXRawEvent& ev);

private:
    struct ModalRecord {
        FXWindow* window;
        FXWindow* focus; // compared before it is followed
    };
    std::vector<ModalRecord> modal_;
    class WakeReceiver;
    FXGUISignal* wake_ = nullptr;
    FXObject* wakeReceiver_ = nullptr;
    std::atomic<bool> wakePending_{false};
    FXTheme theme_;
    struct Atoms {
        std::map<std::string, FXint> byName;
        std::map<FXint, std::string> byNumber;
    };
    Atoms& atoms(FXAtomKind kind) { return kind == TK_ATOM_FONT ? fonts_ : colors_; }
    FXint registerStock(FXAtomKind kind, const FXString& name, bool create);

    Atoms fonts_, colors_;
    FXint nextDynamicFont_ = TK_STOCK_FIRST_DYNAMIC;
    FXint nextDynamicColor_ = TK_STOCK_FIRST_DYNAMIC;
    std::map<FXint, FXFont*> fontCache_;
    std::map<FXint, FXColor> colorCache_;
    std::map<FXint, FXFontDescW> dynamicFonts_;
    FXint superMode_ = 0;
    FXVideoInfo videoMode_;
    bool freeType_ = false;
    icu::BreakIterator* lineBreak_ = nullptr;
    std::unique_ptr<FXSettingsStore> registryStore_;
    FXSettingsStore* settingsStore_ = nullptr;
};

// Free forms of the stock-atom queries for code that holds an FXApp*.
FXFont* getStockFont(FXApp* app, FXint number);
FXColor getStockColorValue(FXApp* app, FXint number);

} // namespace FX
