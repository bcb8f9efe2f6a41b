// FXKelvaneApp: the application object of the widget library.
//
// Over the toolkit layer's application it adds stock fonts and colours by
// number and name (fonts 8 to 25, colours 26 to 31), caches of images and
// icons loaded by name from the resource archive or from PNG data, the
// settings store (made by makeRegistry: the settings file beside the module
// by default), a stack of live application objects, and the chore queue with
// the executor that runs work on the GUI thread for other threads.
//
// The event loop is stock FOX's (run, runModalFor, runWhileEvents); the
// application plugs into it through the overridable getNextEvent and
// dispatchEvent and through one stock chore, see docs/appframe.md:
//   - any thread queues chore records (addChore); another thread wakes the
//     loop through one FXGUISignal, signalled only while no wake-up is
//     outstanding, so its pipe never fills;
//   - a drain chore (a stock FOX chore of the application) delivers one
//     record per pass of the loop; a record that no handler takes goes to the
//     back of the queue; when only such records are left the drain rests
//     until the loop wakes for something else;
//   - a Common::Error that escapes a handler (event, chore, timer, update) is
//     shown through showLoopError and the loop goes on; a failing update
//     handler fails once per update pass, and errors that come while one is
//     shown are dropped.
#pragma once

#include <fox-1.6/fx.h>

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "appframe/app_progress.h"
#include "appframe/chore_queue.h"
#include "appframe/image_cache.h"
#include "platform/threads.h"
#include "platform/toolkit/toolkit.h"
#include "richtext/gui_executor.h"
#include "runtime/common/error.h"
#include "runtime/common/timeout_monitor.h"
#include "runtime/processor/ref_object.h"

namespace FX {

class FXKRegistry;
class FXKProgressBase;
class FXKProgressDialog;

// A settings store over a registry that it owns.
class FXKRegistryStore : public FXSettingsAdapter {
public:
    explicit FXKRegistryStore(FXRegistry* registry) : FXSettingsAdapter(*registry), registry_(registry) {}
    ~FXKRegistryStore() override { delete registry_; }
    FXRegistry& registry() { return *registry_; }

private:
    FXRegistry* registry_;
};

class FXKelvaneApp : public FXToolkitApp, public FXKGuiExecutor {
    FXDECLARE(FXKelvaneApp)
public:
    // Message ids of the application.
    enum {
        ID_TIMEOUT_IGNORED = 4, // SEL_TIMEOUT: handled, does nothing
        ID_EXECUTE = 8,         // SEL_CHORE: runs a function queued for the GUI thread
        ID_DRAIN = 9000,        // SEL_CHORE (stock chore): delivers one queued record
        ID_WAKE,                // SEL_IO_READ from the wake-up signal
        ID_LAST
    };

    // Base of chore parameters: owned by the chore record; whoever removes
    // the record deletes it (chore_queue.h).
    using choreParam = FXKChoreParam;

    // The stock fonts and colours of the library (numbers of
    // getSystemDefaultFont / getSystemDefaultColor).
    enum {
        FONT_HELPTITLE = 8,
        FONT_HELPTITLE_LARGE = 9, // an entry without a name
        FONT_HELPTITLE2 = 10,
        FONT_HELPFIGURE = 11,
        FONT_CATEGORYTITLE = 12,
        FONT_CATEGORYTITLE1 = 13,
        FONT_CATEGORYTITLE2 = 14,
        FONT_GROUPTITLE = 15,
        FONT_HUGETITLE = 16,
        FONT_SMALL = 17,
        FONT_SMALLBOLD = 18,
        FONT_HEADER = 19,
        FONT_HEADERBOLD = 20,
        FONT_SHELLSMALL = 21,
        FONT_SHELLNORMAL = 22,
        FONT_SHELLBOLD = 23,
        FONT_SHELLGROUP = 24,
        FONT_LARGETITLE = 25,
        COLOR_BANNERGRADIENT1 = 26,
        COLOR_BANNERGRADIENT2 = 27,
        COLOR_BANNERTITLE = 28,
        COLOR_BANNERTEXT = 29,
        COLOR_KELVBLUE = 30,
        COLOR_KELVLIGHTBLUE = 31,
    };

    // Shows an error that escaped an event handler. Answers false when the
    // user chose to quit (the application then exits with code 0).
    typedef bool (*ErrorHook)(FXKelvaneApp* app, const Common::Error& error);

    // `name` and `vendor` name the settings store; FOX's own registry gets
    // empty names and so keeps no file of the application. `unused` is kept
    // for the callers' sake. `options` is reserved for the toolkit's
    // application options and not used by stock FOX.
    FXKelvaneApp(const FXWString& name, const FXWString& vendor, FXuint unused = 0, FXuint options = 0);
    virtual ~FXKelvaneApp();

    // ---- lifecycle
    // FXApp::init, then the settings store is made and read.
    virtual void init(int& argc, char** argv, bool connect = true);
    // Sets the locale of formatting, creates the windows, joins the list of
    // live applications.
    virtual void create();
    // Leaves the list, then destroys the windows.
    virtual void destroy();
    // Marks the application exiting (errors of the loop are no longer
    // shown), writes the settings store, ends the loop with `code`. From
    // then on the chore queue takes no records: the pending ones are
    // dropped (a worker waiting in executeSync gets 0) and new ones refused.
    virtual void exit(FXint code = 0);
    bool isExiting() const { return exiting_; }
    // FXApp::run after switching progress reporting to the progress dialog.
    FXint run();

    const FXWString& getApplicationName() const { return appName_; }
    const FXWString& getApplicationVendor() const { return vendorName_; }

    // ---- settings
    // Makes the settings store behind FXWindowSettings (getSettingsStore):
    // the settings file beside the module (an FXKRegistry in an
    // FXKRegistryStore). A program overrides it to keep settings elsewhere;
    // only a store over an FXKRegistry is read (init) and written (exit).
    virtual FXSettingsStore* makeRegistry();
    // The settings file behind the store, or null when the store is another.
    FXKRegistry* getSettingsFile();

    // ---- the application list (a stack; create pushes, destroy pops)
    void pushApplication();
    void popApplication();
    static FXKelvaneApp* firstApplication();
    FXKelvaneApp* nextApplication() const { return nextApp_; }

    // ---- progress mode
    bool isProgressDialogMode() const { return useProgressDialog_; }
    void setProgressDialogMode(bool on) { useProgressDialog_ = on; }
    // Whether the busy watchdog may act (and a splash window show): always.
    virtual bool isWatchdogEnabled() const { return true; }

    // ---- progress window, modal runs, busy watchdog (app_progress.cpp)
    // One progress window (a splash before run, a progress dialog once a
    // loop ran) fed with records from any thread: the work runs on the GUI
    // thread through callSync; unless the record has PROGRESS_NO_EVENTS,
    // pending events run afterwards (off the GUI thread: the loop is woken).
    virtual bool reportProgress(AppProgressRecord* record);
    // The toolkit's modal run: the progress window is set aside (hidden,
    // its level and flags kept) and the watchdog stopped while `window`
    // runs, and both come back afterwards. The main window's run is the
    // stock one alone. Reached through the application, not FXApp.
    FXint runModalFor(FXWindow* window);
    // A window that owns the progress window takes it along; the window's
    // chores go; then the toolkit's destroyWindow.
    void destroyWindow(FXWindow* window) override;
    // New progress windows (owned by the caller): the splash over the
    // resource "splash.png" (the progress dialog when it is missing), and
    // the progress dialog; both titled with message 412, over getMainWindow(1).
    virtual FXKProgressDialog* createSplash();
    virtual FXKProgressDialog* createProgressDialog();
    FXKProgressDialog* getProgressWindow() const { return progressWindow_; }
    FXint getProgressLevel() const { return progressLevel_; }
    FXuint getProgressFlags() const { return progressFlags_; }
    // Further sinks that get every record (not owned).
    void addProgressSink(FXKProgressBase* sink);
    void removeProgressSink(FXKProgressBase* sink);
    // The runtime's progress interface over reportProgress.
    Processor::Progress* getProgressReporter() const { return progressReporter_.Get(); }
    // How busy the application is: the watchdog acts only at 1 or more.
    FXint getBusyCount() const { return busyCount_; }
    void setBusyCount(FXint count) { busyCount_ = count; }
    bool isWatchdogArmed();

    // ---- stock fonts and colours
    virtual bool getSystemDefaultColor(FXint number, FXColor& color);
    virtual bool getSystemDefaultFont(FXint number, FXFontDescW& desc);
    // The value of stock colour 26.
    FXColor getKelvaneBaseColor() { return getStockColorValue(COLOR_BANNERGRADIENT1); }

    // ---- images and icons (cached for the application's life; null when
    // the resource is missing or not a PNG, which is not cached)
    // Options 0 become TK_IMAGE_DEFAULT for images, TK_ICON_DEFAULT for icons.
    FXImage* loadImage(const char* name, FXuint options = 0);
    FXImage* loadImage(const void* data, FXuint size, FXuint options = 0);
    FXIcon* loadIcon(const char* name, FXuint options = 0, FXColor transparent = 0);
    FXIcon* loadIcon(const void* data, FXuint size, FXuint options = 0, FXColor transparent = 0);
    // An image of the cache stays with it (others may hold the same one) and
    // goes when the caches are cleared; any other image is destroyed and
    // deleted.
    void freeImage(FXImage* image) override;
    // The module's main icon ("main16.png") and logo ("kelvane_logo.png"),
    // made once from the resources; null when missing.
    FXIcon* getMainIcon();
    FXImage* getLogoImage();

    // The text of the product's web link (message 2857).
    FXWString getWebLinkText() const;

    // ---- attachment: a counted object that lives as long as the application
    void attachObject(Processor::RefObject* object);
    Processor::RefObject* getAttachment() const { return attachment_.Get(); }

    // ---- chores (any thread)
    // Queues a record: `target` receives FXSEL(SEL_CHORE, id) with `param`
    // when set, else `data`. The record owns `param`. With `replace` the
    // target's pending chores of that id are removed first. Answers true
    // when queued (false after exit and while the application is taken
    // down; `param` is then deleted). The records of a window of the system
    // (an FXToolkitWindow) go when the window goes.
    bool addChore(FXObject* target, FXuint id, std::unique_ptr<choreParam> param, void* data = nullptr,
                  bool replace = false);
    // The same with a parameter that the record takes over (the given form).
    bool addChore(FXObject* target, FXuint id, choreParam* param = nullptr, void* data = nullptr,
                  bool replace = false) {
        return addChore(target, id, std::unique_ptr<choreParam>(param), data, replace);
    }
    // Removes the target's pending records of `id` (0: of every id) and
    // deletes their parameters. A target that is no window of the system
    // and whose chores may be pending holds an FXKChoreTarget (or calls
    // removeChore(this) in its destructor).
    void removeChore(FXObject* target, FXuint id = 0);
    void clearChores();
    // The number of pending records (for tests and diagnostics).
    FXint pendingChoreCount() const;
    // Delivers the first pending record (GUI thread). True when a handler
    // took it; a record that no handler takes goes to the back.
    bool dispatchChores();

    // ---- work on the GUI thread
    bool isGuiThread() const override;
    // See FXKGuiExecutor: on the GUI thread fn's result; elsewhere 1 once fn
    // ran on the GUI thread, 0 when its record was dropped before it ran.
    FXuint executeSync(Function fn, FXuval argument) override;
    // Queues fn(argument) for the GUI thread (also on the GUI thread).
    // Answers 1 when queued, 0 when the application is being taken down.
    FXuint executeAsync(Function fn, FXuval argument);

    // Typed forms. callSync runs the callable on the GUI thread (at once on
    // it) and answers its result on any thread; a value-initialised result
    // when the call was dropped before it ran. What the callable throws is
    // thrown again to the caller (on its own thread), not to the event loop.
    // callAsync queues a copy of the callable and answers whether it was
    // queued.
    template <class F>
    auto callSync(F&& callable) -> std::invoke_result_t<F&>;
    template <class F>
    bool callAsync(F&& callable);
    // Free function with one argument (copied).
    template <class R, class P, class A>
    R callSync(R (*fn)(P), A&& argument) {
        std::decay_t<P> bound(std::forward<A>(argument));
        return callSync([fn, &bound]() -> R { return fn(bound); });
    }
    // Member function of an object held by a counted reference; an empty
    // reference throws Processor::Error ("Attempt to use null reference.")
    // on the calling thread.
    template <class R, class T, class U, class P, class A>
    R callSync(const Processor::Ref<T>& object, R (U::*member)(P), A&& argument) {
        if (!object)
            Processor::ThrowNullReference();
        std::decay_t<P> bound(std::forward<A>(argument));
        T* self = object.Get();
        return callSync([self, member, &bound]() -> R { return (self->*member)(bound); });
    }
    template <class R, class T, class U>
    bool callAsync(const Processor::Ref<T>& object, R (U::*member)()) {
        if (!object)
            Processor::ThrowNullReference();
        Processor::Ref<T> held(object);
        return callAsync([held, member]() { ((held.Get())->*member)(); });
    }

    // ---- the event loop
    // True when FOX has an event or chores are pending.
    bool peekEvent();
    // Off the GUI thread only wakes the loop and answers 0; on it runs the
    // loop while events are available.
    FXint runWhileEvents(FXWindow* window = nullptr);
    // Wakes the GUI thread's loop (any thread): pending records get a pass
    // and a loop that was ended (stop, exit) notices it at once.
    bool unfreeze();
    void beginSuperMode();
    void endSuperMode();

    // Shows an error that escaped a handler of the loop; false: quit.
    // Through the hook (at first the error dialog, errorDialogHook of
    // appframe/error_dialog.h); with the hook set to null the error's text
    // goes to standard error. Errors that come while one is being shown (the hook's
    // dialog runs the loop) are dropped, so the hook is never re-entered.
    virtual bool showLoopError(const Common::Error& error);
    void setErrorHook(ErrorHook hook) { errorHook_ = hook; }

    // Handlers.
    long onTimeoutIgnored(FXObject*, FXSelector, void*);
    long onChoreExecute(FXObject*, FXSelector, void*);
    long onChoreDrain(FXObject*, FXSelector, void*);
    long onWake(FXObject*, FXSelector, void*);

protected:
    FXKelvaneApp();
    virtual bool getNextEvent(FXRawEvent& ev, bool blocking = true);
    virtual bool dispatchEvent(FXRawEvent& ev);

    // ---- progress internals (GUI thread unless said otherwise)
    void createProgressWindow();
    // Adds `add` levels; the slot may hold a window to adopt (a window it
    // replaces is deleted) and is empty afterwards. Answers the new level.
    FXint raiseProgressLevel(FXint add, std::unique_ptr<FXKProgressDialog>& slot);
    // Drops a level (or sets `force` first); at 0 the window is handed out
    // through the slot. Answers the level before.
    FXint lowerProgressLevel(FXint force, std::unique_ptr<FXKProgressDialog>& slot);
    bool applyProgress(const AppProgressRecord& record);
    void applyToSink(FXKProgressBase* sink, const AppProgressRecord& record, bool show);
    // Any thread. Whether the watchdog was armed; a running timer callback
    // is waited for.
    bool stopWatchdog();
    // Any thread: arms the watchdog with a new 2500 ms timer unless armed.
    void restartWatchdog();
    // The timer's callback (a thread of the timer service).
    static std::uint32_t watchdogFired(void* self);
    void watchdogStep();

private:
    struct ExecuteChore;
    class Delivery;
    template <class F, class R>
    struct SyncCall;
    template <class F>
    struct AsyncCall;

    // GUI thread: queue the stock drain chore unless it is queued or resting.
    void armDrain();
    // Any thread: one byte into the wake-up pipe unless one is outstanding.
    void wakeLoop() { chores_.Wake(); }
    void reportLoopError(const Common::Error& error);
    // A window of the system goes (the toolkit's window watcher).
    static void windowGone(void* self, FXToolkitWindow* window);
    FXuint executeAsync(Function fn, FXuval argument, void (*discard)(FXuval));
    void clearCaches();
    // After one record of the drain: queue the drain again, or let it rest.
    void afterDrain(bool handled);

    FXKelvaneApp* nextApp_ = nullptr;
    bool useProgressDialog_ = false;
    bool exiting_ = false;
    FXWString appName_;
    FXWString vendorName_;

    FXKImageCache images_{*this};
    FXIcon* mainIcon_ = nullptr;
    FXImage* logoImage_ = nullptr;

    FXuint guiThreadId_ = 0;
    std::unique_ptr<FXGUISignal> wakeSignal_{new FXGUISignal(this, this, ID_WAKE)};
    FXKChoreQueue chores_{wakeSignal_.get()};
    bool drainQueued_ = false;       // the stock drain chore is queued (GUI thread)
    bool drainResting_ = false;      // only records no handler took are left (GUI thread)
    Delivery* delivering_ = nullptr; // the records being delivered, innermost first (GUI thread)
    bool showingError_ = false;      // showLoopError is running (GUI thread)

    // Progress window and watchdog. destroy: the window goes (its modal
    // state ended); the destructor: the reporter lets go (after the chore
    // queue closed, so no report waits for this thread), the watchdog stops
    // (waiting for a callback that runs), the window goes.
    void deleteProgressWindow();
    void takeDownProgress();
    FXKProgressDialog* progressWindow_ = nullptr; // owned
    std::vector<FXKProgressBase*> progressSinks_;
    FXint progressLevel_ = 0;
    FXuint progressFlags_ = 0;
    FXint busyCount_ = 0;
    Mutex watchdogMutex_; // guards the two below
    bool watchdogArmed_ = false;
    Common::Timeout watchdogTimer_;
    Processor::Ref<FXKelvaneAppProgress> progressReporter_;

    ErrorHook errorHook_ = nullptr;
    bool mutexTaken_ = false; // FOX's application mutex, taken by init without a display
    Processor::Ref<Processor::RefObject> attachment_;

    static FXKelvaneApp* listHead_;
};

// An icon of the application's cache, by resource name or from PNG data;
// null when the application is not an FXKelvaneApp.
FXIcon* loadIconFrom(FXApp* app, const char* name, FXuint options = 0, FXColor transparent = 0);
FXIcon* loadIconFrom(FXApp* app, const void* data, FXuint size, FXuint options = 0, FXColor transparent = 0);

// Held (as a member) by an object that receives chores and is no window of
// the system (windows need nothing: their chores go with them): when the
// object goes, its pending chores go with it, so none is delivered to freed
// memory.
class FXKChoreTarget {
public:
    explicit FXKChoreTarget(FXObject* target) : target_(target) {}
    ~FXKChoreTarget();
    FXKChoreTarget(const FXKChoreTarget&) = delete;
    FXKChoreTarget& operator=(const FXKChoreTarget&) = delete;

private:
    FXObject* target_;
};

// ---- typed layer -------------------------------------------------------------------

template <class F, class R>
struct FXKelvaneApp::SyncCall {
    F* callable;
    std::conditional_t<std::is_void_v<R>, char, R> result{};
    std::exception_ptr failure{}; // what the callable threw, for the caller
    static FXuint thunk(FXuval self) {
        SyncCall* c = reinterpret_cast<SyncCall*>(self);
        try {
            if constexpr (std::is_void_v<R>)
                (*c->callable)();
            else
                c->result = (*c->callable)();
        } catch (...) {
            c->failure = std::current_exception();
        }
        return 0;
    }
};

template <class F>
struct FXKelvaneApp::AsyncCall {
    F callable;
    static FXuint thunk(FXuval self) {
        std::unique_ptr<AsyncCall> c(reinterpret_cast<AsyncCall*>(self)); // gone on every way out
        c->callable();
        return 0;
    }
    // A call whose record is deleted before it ran.
    static void discard(FXuval self) { delete reinterpret_cast<AsyncCall*>(self); }
};

template <class F>
auto FXKelvaneApp::callSync(F&& callable) -> std::invoke_result_t<F&> {
    using R = std::invoke_result_t<F&>;
    using Callable = std::remove_reference_t<F>;
    if (isGuiThread())
        return callable();
    SyncCall<Callable, R> call{&callable};
    executeSync(&SyncCall<Callable, R>::thunk, reinterpret_cast<FXuval>(&call));
    if (call.failure)
        std::rethrow_exception(call.failure);
    if constexpr (!std::is_void_v<R>)
        return call.result;
}

template <class F>
bool FXKelvaneApp::callAsync(F&& callable) {
    using Call = AsyncCall<std::decay_t<F>>;
    Call* call = new Call{std::forward<F>(callable)};
    // When the call is not queued (or its record is removed later), the
    // record's parameter deletes it.
    return executeAsync(&Call::thunk, reinterpret_cast<FXuval>(call), &Call::discard) != 0;
}

} // namespace FX
