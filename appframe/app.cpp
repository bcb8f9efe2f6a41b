#include "appframe/app.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "appframe/error_dialog.h"
#include "platform/scope_exit.h"
#include "platform/toolkit/fxupdatepass.h"
#include "platform/toolkit/fxwindowwatch.h"
#include "runtime/common/message_table.h"
#include "runtime/format/locale_context.h"
#include "runtime/common/resources.h"
#include "runtime/common/settings_file.h"
#include "runtime/common/sync.h"

namespace FX {

// The record of a function queued for the GUI thread. A waiting caller's
// event and status slot live on that caller's stack: the record sets the
// status and the event exactly once, when the function has run or when the
// record is deleted without running it.
struct FXKelvaneApp::ExecuteChore : FXKelvaneApp::choreParam {
    enum {
        kDropped = 0,
        kRan = 1
    };
    Function fn;
    FXuval argument;
    Event* event;
    int* status;
    void (*discard)(FXuval);
    bool started = false;

    ExecuteChore(Function f, FXuval a, Event* e, int* s, void (*d)(FXuval))
        : fn(f), argument(a), event(e), status(s), discard(d) {}
    void finish(int result) {
        if (!event)
            return;
        Event* e = event;
        event = nullptr;
        *status = result;
        e->Set();
    }
    ~ExecuteChore() override {
        if (!started && discard)
            discard(argument);
        finish(kDropped);
    }
};

// A record on its way to its target (GUI thread). Delivery may nest (a
// handler that runs a modal loop); a window of the record's that goes
// meanwhile marks it gone, so that it is not put back.
class FXKelvaneApp::Delivery {
public:
    Delivery(FXKelvaneApp* app, FXToolkitWindow* window)
        : app_(app), outer_(app->delivering_), window_(window) {
        app->delivering_ = this;
    }
    ~Delivery() { app_->delivering_ = outer_; }
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;

    bool targetGone() const { return gone_; }
    static void windowGone(Delivery* innermost, const FXToolkitWindow* window) {
        for (Delivery* d = innermost; d; d = d->outer_) {
            if (window && d->window_ == window)
                d->gone_ = true;
        }
    }

private:
    FXKelvaneApp* app_;
    Delivery* outer_;
    FXToolkitWindow* window_;
    bool gone_ = false;
};

FXKelvaneApp* FXKelvaneApp::listHead_ = nullptr;

namespace {
constexpr unsigned kLocaleNameMessage = 2526; // "en_US" in the shipped table
constexpr unsigned kCodePageMessage = 567;    // "windows-850"
constexpr unsigned kWebLinkMessage = 2857;

// Named images come from the resource archive appended to the module first
// (the toolkit layer cannot reach the runtime's resource access itself).
bool readArchiveResource(const char* name, std::vector<unsigned char>& bytes) {
    uint32_t size = 0;
    std::unique_ptr<char[]> data(load_resource_file(name, &size));
    if (!data || size > TK_MAX_NAMED_FILE)
        return false;
    bytes.assign(data.get(), data.get() + size);
    return true;
}
} // namespace

FXDEFMAP(FXKelvaneApp)
FXKelvaneAppMap[] = {
    FXMAPFUNC(SEL_TIMEOUT, FXKelvaneApp::ID_TIMEOUT_IGNORED, FXKelvaneApp::onTimeoutIgnored),
    FXMAPFUNC(SEL_CHORE, FXKelvaneApp::ID_EXECUTE, FXKelvaneApp::onChoreExecute),
    FXMAPFUNC(SEL_CHORE, FXKelvaneApp::ID_DRAIN, FXKelvaneApp::onChoreDrain),
    FXMAPFUNC(SEL_IO_READ, FXKelvaneApp::ID_WAKE, FXKelvaneApp::onWake),
};

FXIMPLEMENT(FXKelvaneApp, FXToolkitApp, FXKelvaneAppMap, ARRAYNUMBER(FXKelvaneAppMap))

namespace {

// The stock fonts and colours of the application, each with its atom name
// (font 9 has none). A font is a toolkit stock font scaled by mul / div, its
// weight raised (capped at 900 where `cap`), its flags widened.
struct StockFont {
    FXint base;
    FXuint mul, div;
    FXuint addWeight;
    bool cap;
    FXuint flags;
};
struct StockEntry {
    FXAtomKind kind;
    FXint number;
    const char* name;
    StockFont font; // TK_ATOM_FONT
    FXColor color;  // TK_ATOM_COLOR
};
constexpr FXuint kFontFlags = TK_FONT_SCALABLE | TK_FONT_ANTIALIAS;
constexpr FXint kNormal = TK_STOCK_FONT_NORMAL;
constexpr FXint kBold = TK_STOCK_FONT_BOLD;
const StockEntry kStock[] = {
    {TK_ATOM_FONT, 8, "helptitlefont", {kNormal, 2, 1, 300, true, kFontFlags}, 0},
    {TK_ATOM_FONT, 9, nullptr, {kNormal, 3, 2, 300, true, kFontFlags}, 0},
    {TK_ATOM_FONT, 10, "helptitle2font", {kBold, 5, 4, 0, false, kFontFlags}, 0},
    {TK_ATOM_FONT, 11, "helpfigurefont", {kNormal, 5, 4, 0, false, kFontFlags | TK_FONT_FIXED}, 0},
    {TK_ATOM_FONT, 12, "categorytitle", {kNormal, 5, 3, 100, false, kFontFlags}, 0},
    {TK_ATOM_FONT, 13, "categorytitle1", {kNormal, 3, 2, 300, true, kFontFlags}, 0},
    {TK_ATOM_FONT, 14, "categorytitle2", {kNormal, 4, 3, 300, true, kFontFlags}, 0},
    {TK_ATOM_FONT, 15, "grouptitle", {kBold, 5, 4, 0, false, kFontFlags}, 0},
    {TK_ATOM_FONT, 16, "hugetitle", {kNormal, 4, 1, 0, false, kFontFlags}, 0},
    {TK_ATOM_FONT, 17, "smallfont", {kNormal, 4, 5, 0, false, kFontFlags}, 0},
    {TK_ATOM_FONT, 18, "smallbodfont", {kBold, 4, 5, 300, false, kFontFlags}, 0},
    {TK_ATOM_FONT, 19, "headerfont", {kNormal, 13, 9, 0, false, kFontFlags}, 0},
    {TK_ATOM_FONT, 20, "headerfontbold", {kNormal, 13, 9, 200, false, kFontFlags}, 0},
    {TK_ATOM_FONT, 21, "shellsmallfont", {kNormal, 9, 10, 0, false, kFontFlags}, 0},
    {TK_ATOM_FONT, 22, "shellnormalfont", {kNormal, 11, 9, 100, false, kFontFlags}, 0},
    {TK_ATOM_FONT, 23, "shellboldfont", {kNormal, 11, 9, 300, false, kFontFlags}, 0},
    {TK_ATOM_FONT, 24, "shellgroupfont", {kNormal, 12, 9, 100, false, kFontFlags}, 0},
    {TK_ATOM_FONT, 25, "largetitle", {kNormal, 20, 9, 100, false, kFontFlags}, 0},
    {TK_ATOM_COLOR, 26, "bannergradient1", {}, FXRGB(0x33, 0x77, 0xCC)},
    {TK_ATOM_COLOR, 27, "bannergradient2", {}, FXRGB(0x28, 0x50, 0xA0)},
    {TK_ATOM_COLOR, 28, "bannertitle", {}, FXRGB(0xFA, 0xFA, 0xFF)},
    {TK_ATOM_COLOR, 29, "bannertext", {}, FXRGB(0xF0, 0xF0, 0xFF)},
    {TK_ATOM_COLOR, 30, "kelvblue", {}, FXRGB(0x00, 0x43, 0x9D)},
    {TK_ATOM_COLOR, 31, "kelvlightblue", {}, FXRGB(0xE2, 0xED, 0xF7)},
};

const StockEntry* findStock(FXAtomKind kind, FXint number) {
    for (const StockEntry& e : kStock) {
        if (e.kind == kind && e.number == number)
            return &e;
    }
    return nullptr;
}

} // namespace

// ---- construction ------------------------------------------------------------------

FXKelvaneApp::FXKelvaneApp() : FXKelvaneApp(FXWString(), FXWString()) {}

FXKelvaneApp::FXKelvaneApp(const FXWString& name, const FXWString& vendor, FXuint, FXuint)
    : FXToolkitApp(FXString(), FXString()), appName_(name), vendorName_(vendor) {
    guiThreadId_ = Common::CurrentThreadId();
    errorHook_ = &errorDialogHook;
    setResourceReader(&readArchiveResource);
    addWindowWatcher(&FXKelvaneApp::windowGone, this);
    // The watchdog's timer runs only while the watchdog is armed.
    progressReporter_ =
        Processor::Ref<FXKelvaneAppProgress>(Processor::NewObject<FXKelvaneAppProgress>(this));
    for (const StockEntry& e : kStock) {
        if (e.name)
            registerSystemAtom(e.kind, e.number, e.name);
    }
}

FXKelvaneApp::~FXKelvaneApp() {
    removeWindowWatcher(&FXKelvaneApp::windowGone, this);
    chores_.Close(); // releases callers that wait for the dropped records
    takeDownProgress();

    // An application destroyed without destroy() leaves the list too.
    for (FXKelvaneApp** link = &listHead_; *link; link = &(*link)->nextApp_) {
        if (*link == this) {
            *link = nextApp_;
            break;
        }
    }
    attachment_ = nullptr;
    clearCaches();
    if (mutexTaken_)
        mutex().unlock();
    wakeSignal_.reset();
}

void FXKelvaneApp::init(int& argc, char** argv, bool connect) {
    FXApp::init(argc, argv, connect);
    // Stock FOX's loop lets go of the application mutex while it waits and
    // takes it again; only opening the display takes it first. Without a
    // display it is taken here, so that the loop's pairs match.
    if (!getDisplay() && !mutexTaken_) {
        mutex().lock();
        mutexTaken_ = true;
    }
    if (FXKRegistry* file = getSettingsFile())
        file->read();
}

void FXKelvaneApp::create() {
    // Formatting follows the locale and code page of the message table.
    Processor::SetFormatContext(message_text_8bit(kLocaleNameMessage), message_text_8bit(kCodePageMessage));
    FXToolkitApp::create();
    pushApplication();
}

void FXKelvaneApp::destroy() {
    popApplication();
    deleteProgressWindow();
    FXApp::destroy();
    Processor::ResetFormatContext();
}

void FXKelvaneApp::exit(FXint code) {
    exiting_ = true;
    FXKRegistry* file = getSettingsFile();
    if (file && file->isModified())
        file->write();
    FXApp::exit(code);
    wakeLoop();
    chores_.Close(); // releases callers that wait for the dropped records
}

FXint FXKelvaneApp::run() {
    useProgressDialog_ = true;
    return FXApp::run();
}

FXSettingsStore* FXKelvaneApp::makeRegistry() {
    return new FXKRegistryStore(new FXKRegistry(appName_, vendorName_));
}

FXKRegistry* FXKelvaneApp::getSettingsFile() {
    FXKRegistryStore* store = dynamic_cast<FXKRegistryStore*>(getSettingsStore());
    return store ? dynamic_cast<FXKRegistry*>(&store->registry()) : nullptr;
}

// ---- application list --------------------------------------------------------------

void FXKelvaneApp::pushApplication() {
    nextApp_ = listHead_;
    listHead_ = this;
}

void FXKelvaneApp::popApplication() {
    if (listHead_ == this)
        listHead_ = nextApp_;
    nextApp_ = nullptr;
}

FXKelvaneApp* FXKelvaneApp::firstApplication() { return listHead_; }

// ---- stock fonts and colours ---------------------------------------------------------

bool FXKelvaneApp::getSystemDefaultColor(FXint number, FXColor& color) {
    if (const StockEntry* e = findStock(TK_ATOM_COLOR, number)) {
        color = e->color;
        return true;
    }
    return FXToolkitApp::getSystemDefaultColor(number, color);
}

bool FXKelvaneApp::getSystemDefaultFont(FXint number, FXFontDescW& desc) {
    const StockEntry* e = findStock(TK_ATOM_FONT, number);
    if (!e)
        return FXToolkitApp::getSystemDefaultFont(number, desc);
    const StockFont& f = e->font;
    FXFontDescW d;
    if (!getSystemDefaultFont(f.base, d))
        return false;
    d.size = d.size * f.mul / f.div;
    d.weight += f.addWeight;
    if (f.cap && d.weight > 900)
        d.weight = 900;
    d.flags |= f.flags;
    desc = d;
    return true;
}

// ---- images and icons -------------------------------------------------------------------

FXImage* FXKelvaneApp::loadImage(const char* name, FXuint options) {
    return images_.Image(name, options ? options : FXuint(TK_IMAGE_DEFAULT));
}

FXImage* FXKelvaneApp::loadImage(const void* data, FXuint size, FXuint options) {
    return images_.Image(data, size, options ? options : FXuint(TK_IMAGE_DEFAULT));
}

FXIcon* FXKelvaneApp::loadIcon(const char* name, FXuint options, FXColor transparent) {
    return images_.Icon(name, options ? options : FXuint(TK_ICON_DEFAULT), transparent);
}

FXIcon* FXKelvaneApp::loadIcon(const void* data, FXuint size, FXuint options, FXColor transparent) {
    return images_.Icon(data, size, options ? options : FXuint(TK_ICON_DEFAULT), transparent);
}

void FXKelvaneApp::freeImage(FXImage* image) {
    if (image && !images_.Contains(image))
        freeImageStub(image);
}

FXIcon* FXKelvaneApp::getMainIcon() {
    if (!mainIcon_)
        mainIcon_ = loadIcon("main16.png");
    return mainIcon_;
}

FXImage* FXKelvaneApp::getLogoImage() {
    if (!logoImage_)
        logoImage_ = loadImage("kelvane_logo.png");
    return logoImage_;
}

void FXKelvaneApp::clearCaches() {
    images_.Clear();
    mainIcon_ = nullptr;
    logoImage_ = nullptr;
}

FXIcon* loadIconFrom(FXApp* app, const char* name, FXuint options, FXColor transparent) {
    FXKelvaneApp* k = dynamic_cast<FXKelvaneApp*>(app);
    return k ? k->loadIcon(name, options, transparent) : nullptr;
}

FXIcon* loadIconFrom(FXApp* app, const void* data, FXuint size, FXuint options, FXColor transparent) {
    FXKelvaneApp* k = dynamic_cast<FXKelvaneApp*>(app);
    return k ? k->loadIcon(data, size, options, transparent) : nullptr;
}

FXWString FXKelvaneApp::getWebLinkText() const { return FXWString(message_text(kWebLinkMessage)); }

void FXKelvaneApp::attachObject(Processor::RefObject* object) { attachment_ = object; }

// ---- chores -----------------------------------------------------------------------------

bool FXKelvaneApp::isGuiThread() const { return Common::CurrentThreadId() == guiThreadId_; }

bool FXKelvaneApp::addChore(FXObject* target, FXuint id, std::unique_ptr<choreParam> param, void* data,
                            bool replace) {
    FXKChoreRecord record;
    record.target = target;
    record.id = id;
    record.param = std::move(param);
    record.data = data;
    record.window = dynamic_cast<FXToolkitWindow*>(target);
    if (!chores_.Push(std::move(record), replace))
        return false;
    // On the GUI thread the drain is queued as a stock chore; another thread
    // wakes the loop, whose wake-up handler queues it.
    if (isGuiThread())
        armDrain();
    else
        wakeLoop();
    return true;
}

void FXKelvaneApp::removeChore(FXObject* target, FXuint id) { chores_.Remove(target, id); }

void FXKelvaneApp::windowGone(void* self, FXToolkitWindow* window) {
    FXKelvaneApp* app = static_cast<FXKelvaneApp*>(self);
    app->chores_.RemoveWindow(window);
    Delivery::windowGone(app->delivering_, window);
}

void FXKelvaneApp::clearChores() { chores_.Clear(); }

FXint FXKelvaneApp::pendingChoreCount() const { return FXint(chores_.Size()); }

bool FXKelvaneApp::dispatchChores() {
    FXKChoreRecord record;
    if (!chores_.TakeFirst(record))
        return false;
    // The record (and its parameter) goes when this returns, also when the
    // handler throws; a record no handler takes goes to the back unless its
    // window went meanwhile.
    Delivery delivery(this, record.window);
    if (record.target->handle(this, FXSEL(SEL_CHORE, record.id), record.Message()))
        return true;
    if (!delivery.targetGone())
        chores_.PassOn(std::move(record));
    return false;
}

void FXKelvaneApp::armDrain() {
    if (drainQueued_ || chores_.Empty())
        return;
    drainQueued_ = true;
    FXApp::addChore(this, ID_DRAIN);
}

void FXKelvaneApp::afterDrain(bool handled) {
    FXKChoreQueue::Backlog backlog = chores_.GetBacklog();
    if (backlog.untried)
        armDrain();
    else if (backlog.pending)
        drainResting_ = true;
    if (handled)
        wakeLoop();
}

long FXKelvaneApp::onChoreDrain(FXObject*, FXSelector, void*) {
    drainQueued_ = false;
    // Decides after the record whether to come back: while records are left
    // that have not all been passed on in a row, the drain is queued again;
    // otherwise it rests until the loop wakes for something else. After a
    // record was taken the loop is made to come round: stock FOX goes on
    // waiting after a chore without looking whether the handler ended the
    // loop (stop, exit).
    bool handled = true;
    ScopeExit rearm([&] { afterDrain(handled); });
    try {
        handled = dispatchChores();
    } catch (const Common::Error& error) {
        reportLoopError(error);
    }
    return handled ? 1 : 0;
}

long FXKelvaneApp::onWake(FXObject*, FXSelector, void*) {
    chores_.Woken();
    armDrain();
    return 1;
}

long FXKelvaneApp::onTimeoutIgnored(FXObject*, FXSelector, void*) { return 1; }

long FXKelvaneApp::onChoreExecute(FXObject*, FXSelector, void* ptr) {
    ExecuteChore* chore = static_cast<ExecuteChore*>(static_cast<choreParam*>(ptr));
    if (!chore)
        return 1;
    chore->started = true;
    // The waiting caller is released also when the function throws; the
    // error then goes on to the event loop.
    ScopeExit finish([chore] { chore->finish(ExecuteChore::kRan); });
    chore->fn(chore->argument);
    return 1;
}

FXuint FXKelvaneApp::executeSync(Function fn, FXuval argument) {
    if (!fn)
        return 0;
    if (isGuiThread())
        return fn(argument);
    Event done(false, false);
    int status = ExecuteChore::kDropped;
    if (!addChore(this, ID_EXECUTE, std::make_unique<ExecuteChore>(fn, argument, &done, &status, nullptr)))
        return 0;
    done.Wait();
    return status == ExecuteChore::kRan ? 1 : 0;
}

FXuint FXKelvaneApp::executeAsync(Function fn, FXuval argument) {
    return executeAsync(fn, argument, nullptr);
}

FXuint FXKelvaneApp::executeAsync(Function fn, FXuval argument, void (*discard)(FXuval)) {
    if (!fn) {
        if (discard)
            discard(argument);
        return 0;
    }
    return addChore(this, ID_EXECUTE, std::make_unique<ExecuteChore>(fn, argument, nullptr, nullptr, discard))
               ? 1
               : 0;
}

FXKChoreTarget::~FXKChoreTarget() {
    // While the application itself is being taken down it is no longer an
    // FXKelvaneApp, and its records are gone already.
    if (FXKelvaneApp* app = dynamic_cast<FXKelvaneApp*>(FXApp::instance()))
        app->removeChore(target_);
}

// ---- the event loop ------------------------------------------------------------------------

bool FXKelvaneApp::peekEvent() {
    if (FXApp::peekEvent())
        return true;
    return pendingChoreCount() > 0;
}

FXint FXKelvaneApp::runWhileEvents(FXWindow*) {
    if (!isGuiThread()) {
        unfreeze();
        return 0;
    }
    return runWhileEventsStub();
}

bool FXKelvaneApp::unfreeze() {
    if (isGuiThread())
        armDrain();
    wakeLoop();
    return true;
}

void FXKelvaneApp::beginSuperMode() {
    beginSuperModeStub();
    chores_.SetAside();
}

void FXKelvaneApp::endSuperMode() {
    chores_.Restore();
    endSuperModeStub();
    if (isGuiThread())
        armDrain();
}

bool FXKelvaneApp::getNextEvent(FXRawEvent& ev, bool blocking) {
    bool got = false;
    try {
        got = FXApp::getNextEvent(ev, blocking);
    } catch (const Common::Error& error) {
        // An update handler that threw leaves FOX's update pass on its
        // window, which would be asked again at once: the pass steps past
        // it, so the handler fails once per pass. (An error of another
        // handler while a pass is under way costs one window its update in
        // that pass.)
        if (updatePassWindow(this))
            skipUpdatePassWindow(this);
        reportLoopError(error);
        got = false;
    }
    // The loop woke for something: records that no handler took get another
    // round, since the handlers' state may have changed.
    if (drainResting_) {
        drainResting_ = false;
        chores_.NewRound();
        armDrain();
    }
    return got;
}

bool FXKelvaneApp::dispatchEvent(FXRawEvent& ev) {
    try {
        return FXToolkitApp::dispatchEvent(ev);
    } catch (const Common::Error& error) {
        reportLoopError(error);
        return true;
    }
}

void FXKelvaneApp::reportLoopError(const Common::Error& error) {
    // While one is shown (the hook's dialog runs the loop), further errors
    // are dropped: the hook is never re-entered.
    if (exiting_ || showingError_)
        return;
    bool goOn;
    {
        showingError_ = true;
        ScopeExit shown([this] { showingError_ = false; });
        goOn = showLoopError(error);
    }
    if (!goOn)
        exit(0);
}

bool FXKelvaneApp::showLoopError(const Common::Error& error) {
    if (errorHook_)
        return errorHook_(this, error);
    icu::UnicodeString text;
    error.GetText(text);
    std::string utf8 = FXWString(text).toStdUTF8();
    fprintf(stderr, "Error 0x%08X%s%s\n", error.GetCode(), utf8.empty() ? "" : ": ", utf8.c_str());
    fflush(stderr);
    return true;
}

} // namespace FX
