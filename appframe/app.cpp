#include "appframe/app.h"

#include <cstdio>
#include <string>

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

FXKelvaneApp* FXKelvaneApp::listHead_ = nullptr;

namespace {
constexpr unsigned kLocaleNameMessage = 2526; // "en_US" in the shipped table
constexpr unsigned kCodePageMessage = 567;    // "windows-850"
constexpr unsigned kWebLinkMessage = 2857;
} // namespace

FXKelvaneApp::choreParam::~choreParam() {}

FXDEFMAP(FXKelvaneApp)
FXKelvaneAppMap[] = {
    FXMAPFUNC(SEL_TIMEOUT, FXKelvaneApp::ID_TIMEOUT_IGNORED, FXKelvaneApp::onTimeoutIgnored),
    FXMAPFUNC(SEL_CHORE, FXKelvaneApp::ID_EXECUTE, FXKelvaneApp::onChoreExecute),
    FXMAPFUNC(SEL_CHORE, FXKelvaneApp::ID_DRAIN, FXKelvaneApp::onChoreDrain),
    FXMAPFUNC(SEL_IO_READ, FXKelvaneApp::ID_WAKE, FXKelvaneApp::onWake),
};

FXIMPLEMENT(FXKelvaneApp, FXToolkitApp, FXKelvaneAppMap, ARRAYNUMBER(FXKelvaneAppMap))

namespace {

struct AtomName {
    FXAtomKind kind;
    FXint number;
    const char* name;
};
const AtomName kAtoms[] = {
    {TK_ATOM_FONT, 8, "helptitlefont"},     {TK_ATOM_FONT, 10, "helptitle2font"},
    {TK_ATOM_FONT, 11, "helpfigurefont"},   {TK_ATOM_FONT, 12, "categorytitle"},
    {TK_ATOM_FONT, 13, "categorytitle1"},   {TK_ATOM_FONT, 14, "categorytitle2"},
    {TK_ATOM_FONT, 15, "grouptitle"},       {TK_ATOM_FONT, 16, "hugetitle"},
    {TK_ATOM_FONT, 17, "smallfont"},        {TK_ATOM_FONT, 18, "smallbodfont"},
    {TK_ATOM_FONT, 19, "headerfont"},       {TK_ATOM_FONT, 20, "headerfontbold"},
    {TK_ATOM_FONT, 21, "shellsmallfont"},   {TK_ATOM_FONT, 22, "shellnormalfont"},
    {TK_ATOM_FONT, 23, "shellboldfont"},    {TK_ATOM_FONT, 24, "shellgroupfont"},
    {TK_ATOM_FONT, 25, "largetitle"},       {TK_ATOM_COLOR, 26, "bannergradient1"},
    {TK_ATOM_COLOR, 27, "bannergradient2"}, {TK_ATOM_COLOR, 28, "bannertitle"},
    {TK_ATOM_COLOR, 29, "bannertext"},      {TK_ATOM_COLOR, 30, "kelvblue"},
    {TK_ATOM_COLOR, 31, "kelvlightblue"},
};

// One stock font: a toolkit stock font scaled by mul / div, its weight
// raised (capped at 900 where `cap`), its flags widened.
struct FontEntry {
    FXint base;
    FXuint mul, div;
    FXuint addWeight;
    bool cap;
    FXuint flags;
};
constexpr FXuint kFontFlags = TK_FONT_SCALABLE | TK_FONT_ANTIALIAS;
const FontEntry kFonts[] = {
    /*  8 */ {TK_STOCK_FONT_NORMAL, 2, 1, 300, true, kFontFlags},
    /*  9 */ {TK_STOCK_FONT_NORMAL, 3, 2, 300, true, kFontFlags},
    /* 10 */ {TK_STOCK_FONT_BOLD, 5, 4, 0, false, kFontFlags},
    /* 11 */ {TK_STOCK_FONT_NORMAL, 5, 4, 0, false, kFontFlags | TK_FONT_FIXED},
    /* 12 */ {TK_STOCK_FONT_NORMAL, 5, 3, 100, false, kFontFlags},
    /* 13 */ {TK_STOCK_FONT_NORMAL, 3, 2, 300, true, kFontFlags},
    /* 14 */ {TK_STOCK_FONT_NORMAL, 4, 3, 300, true, kFontFlags},
    /* 15 */ {TK_STOCK_FONT_BOLD, 5, 4, 0, false, kFontFlags},
    /* 16 */ {TK_STOCK_FONT_NORMAL, 4, 1, 0, false, kFontFlags},
    /* 17 */ {TK_STOCK_FONT_NORMAL, 4, 5, 0, false, kFontFlags},
    /* 18 */ {TK_STOCK_FONT_BOLD, 4, 5, 300, false, kFontFlags},
    /* 19 */ {TK_STOCK_FONT_NORMAL, 13, 9, 0, false, kFontFlags},
    /* 20 */ {TK_STOCK_FONT_NORMAL, 13, 9, 200, false, kFontFlags},
    /* 21 */ {TK_STOCK_FONT_NORMAL, 9, 10, 0, false, kFontFlags},
    /* 22 */ {TK_STOCK_FONT_NORMAL, 11, 9, 100, false, kFontFlags},
    /* 23 */ {TK_STOCK_FONT_NORMAL, 11, 9, 300, false, kFontFlags},
    /* 24 */ {TK_STOCK_FONT_NORMAL, 12, 9, 100, false, kFontFlags},
    /* 25 */ {TK_STOCK_FONT_NORMAL, 20, 9, 100, false, kFontFlags},
};

struct ColorEntry {
    FXint number;
    FXColor value;
};
const ColorEntry kColors[] = {
    {26, FXRGB(0x33, 0x77, 0xCC)}, {27, FXRGB(0x28, 0x50, 0xA0)}, {28, FXRGB(0xFA, 0xFA, 0xFF)},
    {29, FXRGB(0xF0, 0xF0, 0xFF)}, {30, FXRGB(0x00, 0x43, 0x9D)}, {31, FXRGB(0xE2, 0xED, 0xF7)},
};

} // namespace

// ---- construction ------------------------------------------------------------------

FXKelvaneApp::FXKelvaneApp() : FXKelvaneApp(FXWString(), FXWString()) {}

FXKelvaneApp::FXKelvaneApp(const FXWString& name, const FXWString& vendor, FXuint, FXuint)
    : FXToolkitApp(FXString(), FXString()), appName_(name), vendorName_(vendor) {
    guiThreadId_ = Common::CurrentThreadId();
    wakeSignal_ = new FXGUISignal(this, this, ID_WAKE);
    for (const AtomName& a : kAtoms)
        registerSystemAtom(a.kind, a.number, a.name);
}

FXKelvaneApp::~FXKelvaneApp() {
    std::deque<ChoreRecord> dropped;
    choreMutex_.Lock();
    closing_ = true;
    takeAllLocked(dropped);
    choreMutex_.Unlock();
    deleteRecords(dropped); // releases callers that wait for these records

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
    delete wakeSignal_;
    wakeSignal_ = nullptr;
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
    for (const ColorEntry& c : kColors) {
        if (c.number == number) {
            color = c.value;
            return true;
        }
    }
    return FXToolkitApp::getSystemDefaultColor(number, color);
}

bool FXKelvaneApp::getSystemDefaultFont(FXint number, FXFontDescW& desc) {
    if (number < FONT_HELPTITLE || number > FONT_LARGETITLE)
        return FXToolkitApp::getSystemDefaultFont(number, desc);
    const FontEntry& f = kFonts[number - FONT_HELPTITLE];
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
    if (!name)
        return nullptr;
    if (!options)
        options = TK_IMAGE_DEFAULT;
    auto it = imagesByName_.find(name);
    if (it != imagesByName_.end())
        return it->second;
    uint32_t size = 0;
    char* data = load_resource_file(name, &size);
    if (!data)
        return nullptr;
    FXImage* image = makePNGImage(this, data, size, options);
    delete[] data;
    if (image)
        imagesByName_[name] = image;
    return image;
}

FXImage* FXKelvaneApp::loadImage(const void* data, FXuint size, FXuint options) {
    if (!data)
        return nullptr;
    if (!options)
        options = TK_IMAGE_DEFAULT;
    auto it = imagesByData_.find(data);
    if (it != imagesByData_.end())
        return it->second;
    FXImage* image = loadImageStub(data, size, options);
    imagesByData_[data] = image;
    return image;
}

FXIcon* FXKelvaneApp::loadIcon(const char* name, FXuint options, FXColor transparent) {
    if (!name)
        return nullptr;
    auto it = iconsByName_.find(name);
    if (it != iconsByName_.end())
        return it->second;
    uint32_t size = 0;
    char* data = load_resource_file(name, &size);
    if (!data)
        return nullptr;
    if (!options)
        options = TK_ICON_DEFAULT;
    FXIcon* icon = makePNGIcon(this, data, size, options, transparent);
    delete[] data;
    if (icon)
        iconsByName_[name] = icon;
    return icon;
}

FXIcon* FXKelvaneApp::loadIcon(const void* data, FXuint size, FXuint options, FXColor transparent) {
    if (!data)
        return nullptr;
    auto it = iconsByData_.find(data);
    if (it != iconsByData_.end())
        return it->second;
    if (!options)
        options = TK_ICON_DEFAULT;
    FXIcon* icon = loadIconStub(data, size, options, transparent);
    iconsByData_[data] = icon;
    return icon;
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
    for (auto& i : imagesByData_)
        freeImageStub(i.second);
    for (auto& i : imagesByName_)
        freeImageStub(i.second);
    for (auto& i : iconsByData_)
        freeImageStub(i.second);
    for (auto& i : iconsByName_)
        freeImageStub(i.second);
    imagesByData_.clear();
    imagesByName_.clear();
    iconsByData_.clear();
    iconsByName_.clear();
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

void FXKelvaneApp::deleteRecords(std::deque<ChoreRecord>& records) {
    for (ChoreRecord& r : records)
        delete r.param;
    records.clear();
}

void FXKelvaneApp::takeMatching(std::deque<ChoreRecord>& from, FXObject* target, FXuint id,
                                std::deque<ChoreRecord>& removed) {
    for (auto it = from.begin(); it != from.end();) {
        if (it->target == target && (id == 0 || it->id == id)) {
            removed.push_back(*it);
            it = from.erase(it);
        } else {
            ++it;
        }
    }
}

void FXKelvaneApp::takeAllLocked(std::deque<ChoreRecord>& removed) {
    for (const ChoreRecord& r : pendingChores_)
        removed.push_back(r);
    for (const ChoreRecord& r : setAsideChores_)
        removed.push_back(r);
    pendingChores_.clear();
    setAsideChores_.clear();
}

bool FXKelvaneApp::queueRecord(const ChoreRecord& record, bool replace) {
    std::deque<ChoreRecord> removed;
    choreMutex_.Lock();
    if (closing_) {
        choreMutex_.Unlock();
        delete record.param;
        return false;
    }
    if (replace)
        takeMatching(pendingChores_, record.target, record.id, removed);
    pendingChores_.push_back(record);
    unhandledRun_ = 0;
    choreMutex_.Unlock();
    deleteRecords(removed);
    // On the GUI thread the drain is queued as a stock chore; another thread
    // wakes the loop, whose wake-up handler queues it.
    if (isGuiThread())
        armDrain();
    else
        wakeLoop();
    return true;
}

bool FXKelvaneApp::addChore(FXObject* target, FXuint id, choreParam* param, void* data, bool replace) {
    return queueRecord(ChoreRecord{target, id, param, data}, replace);
}

void FXKelvaneApp::removeChore(FXObject* target, FXuint id) {
    std::deque<ChoreRecord> removed;
    choreMutex_.Lock();
    takeMatching(pendingChores_, target, id, removed);
    takeMatching(setAsideChores_, target, id, removed);
    choreMutex_.Unlock();
    deleteRecords(removed);
}

void FXKelvaneApp::clearChores() {
    std::deque<ChoreRecord> removed;
    choreMutex_.Lock();
    takeAllLocked(removed);
    choreMutex_.Unlock();
    deleteRecords(removed);
}

FXint FXKelvaneApp::pendingChoreCount() const {
    choreMutex_.Lock();
    FXint n = FXint(pendingChores_.size());
    choreMutex_.Unlock();
    return n;
}

bool FXKelvaneApp::dispatchChores() {
    ChoreRecord record;
    choreMutex_.Lock();
    if (pendingChores_.empty()) {
        choreMutex_.Unlock();
        return false;
    }
    record = pendingChores_.front();
    pendingChores_.pop_front();
    choreMutex_.Unlock();

    long handled;
    try {
        handled = record.target->handle(this, FXSEL(SEL_CHORE, record.id),
                                        record.param ? static_cast<void*>(record.param) : record.data);
    } catch (...) {
        delete record.param;
        throw;
    }
    if (handled) {
        delete record.param;
        return true;
    }
    choreMutex_.Lock();
    if (closing_) {
        choreMutex_.Unlock();
        delete record.param;
        return false;
    }
    pendingChores_.push_back(record);
    ++unhandledRun_;
    choreMutex_.Unlock();
    return false;
}

void FXKelvaneApp::armDrain() {
    if (drainQueued_)
        return;
    choreMutex_.Lock();
    bool any = !pendingChores_.empty();
    choreMutex_.Unlock();
    if (!any)
        return;
    drainQueued_ = true;
    FXApp::addChore(this, ID_DRAIN);
}

long FXKelvaneApp::onChoreDrain(FXObject*, FXSelector, void*) {
    drainQueued_ = false;
    // Decides after the record whether to come back: while records are left
    // that have not all been passed on in a row, the drain is queued again;
    // otherwise it rests until the loop wakes for something else. After a
    // record was taken the loop is made to come round: stock FOX goes on
    // waiting after a chore without looking whether the handler ended the
    // loop (stop, exit).
    struct Rearm {
        FXKelvaneApp* app;
        bool handled = true;
        ~Rearm() {
            app->choreMutex_.Lock();
            bool left = !app->pendingChores_.empty();
            bool more = left && app->unhandledRun_ < app->pendingChores_.size();
            app->choreMutex_.Unlock();
            if (more)
                app->armDrain();
            else if (left)
                app->drainResting_ = true;
            if (handled)
                app->wakeLoop();
        }
    } rearm{this};
    try {
        rearm.handled = dispatchChores();
    } catch (const Common::Error& error) {
        reportLoopError(error);
    }
    return rearm.handled ? 1 : 0;
}

long FXKelvaneApp::onWake(FXObject*, FXSelector, void*) {
    choreMutex_.Lock();
    wakeOutstanding_ = false;
    choreMutex_.Unlock();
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
    struct Finish {
        ExecuteChore* chore;
        ~Finish() { chore->finish(ExecuteChore::kRan); }
    } finish{chore};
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
    if (!addChore(this, ID_EXECUTE, new ExecuteChore(fn, argument, &done, &status, nullptr)))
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
    return addChore(this, ID_EXECUTE, new ExecuteChore(fn, argument, nullptr, nullptr, discard)) ? 1 : 0;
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

void FXKelvaneApp::wakeLoop() {
    // Signalled under the mutex, so that the signal is never used once the
    // application has begun to go (closing_).
    choreMutex_.Lock();
    if (!wakeOutstanding_ && !closing_) {
        wakeOutstanding_ = true;
        wakeSignal_->signal();
    }
    choreMutex_.Unlock();
}

void FXKelvaneApp::beginSuperMode() {
    beginSuperModeStub();
    choreMutex_.Lock();
    for (const ChoreRecord& r : pendingChores_)
        setAsideChores_.push_back(r);
    pendingChores_.clear();
    choreMutex_.Unlock();
}

void FXKelvaneApp::endSuperMode() {
    choreMutex_.Lock();
    for (const ChoreRecord& r : setAsideChores_)
        pendingChores_.push_back(r);
    setAsideChores_.clear();
    unhandledRun_ = 0;
    choreMutex_.Unlock();
    endSuperModeStub();
    if (isGuiThread())
        armDrain();
}

bool FXKelvaneApp::getNextEvent(FXRawEvent& ev, bool blocking) {
    bool got = false;
    try {
        got = FXApp::getNextEvent(ev, blocking);
    } catch (const Common::Error& error) {
        reportLoopError(error);
        got = false;
    }
    // The loop woke for something: records that no handler took get another
    // round, since the handlers' state may have changed.
    if (drainResting_) {
        drainResting_ = false;
        choreMutex_.Lock();
        unhandledRun_ = 0;
        choreMutex_.Unlock();
        armDrain();
    }
    return got;
}

bool FXKelvaneApp::dispatchEvent(FXRawEvent& ev) {
    try {
        return FXApp::dispatchEvent(ev);
    } catch (const Common::Error& error) {
        reportLoopError(error);
        return true;
    }
}

void FXKelvaneApp::reportLoopError(const Common::Error& error) {
    if (exiting_)
        return;
    if (!showLoopError(error))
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
