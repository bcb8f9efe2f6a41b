// The application object's progress window, modal runs and busy watchdog.
#include <algorithm>
#include <memory>
#include <mutex>

#include "appframe/app.h"
#include "appframe/dialog_texts.h"
#include "appframe/progress_dialog.h"
#include "runtime/common/resources.h"

namespace FX {

namespace {

constexpr unsigned kProcessingMessage = 412; // "Processing..."
constexpr std::uint32_t kWatchdogInterval = 2500;

} // namespace

// ---- the reporter ----------------------------------------------------------------------------

Processor::InterfaceRef FXKelvaneAppProgress::QueryInterface(uint32_t id) {
    // The pointer is cast to Progress before it becomes void*, because the receiver gets an
    // untyped address and it must be that of the Progress part.
    if (id == Processor::Progress::InterfaceId)
        return Processor::InterfaceRef(static_cast<void*>(static_cast<Processor::Progress*>(this)),
                                       Processor::InterfaceMetaClass<Processor::Progress>::Instance());
    return Processor::InterfaceRef();
}

bool FXKelvaneAppProgress::Report(Processor::ProgressInfo& info) {
    std::lock_guard<Mutex> guard(lock_);
    if (!app_)
        return false;
    AppProgressRecord record;
    record.flags = info.options;
    record.value = FXint(info.word1);
    record.reserved = FXint(info.word2);
    record.caption = info.text1;
    record.text = info.text2;
    return app_->reportProgress(&record) == true;
}

void FXKelvaneAppProgress::Detach() {
    std::lock_guard<Mutex> guard(lock_);
    app_ = nullptr;
}

// ---- records ---------------------------------------------------------------------------------

bool FXKelvaneApp::reportProgress(AppProgressRecord* record) {
    if (!record)
        return false;
    // The lambda holds a pointer to the caller's record, which works because the result exists
    // only once applyProgress has run. Pending events follow the update, so their handlers see the
    // new contents.
    const bool result = callSync([this, record] { return applyProgress(*record); });
    if (!(record->flags & PROGRESS_NO_EVENTS))
        runWhileEvents();
    return result;
}

bool FXKelvaneApp::applyProgress(const AppProgressRecord& record) {
    if (!(record.flags & PROGRESS_WINDOW_ONLY)) {
        // The loop runs over a copy, so a sink that adds or removes sinks while being updated does
        // not invalidate it.
        const std::vector<FXKProgressBase*> sinks(progressSinks_);
        for (FXKProgressBase* sink : sinks)
            applyToSink(sink, record, sink->isWindowEnabled() && !(record.flags & PROGRESS_NO_AUTOSHOW));
    }
    if (!progressWindow_)
        createProgressWindow();
    AppProgressRecord copy(record);
    FXuint& f = copy.flags;
    // A record that says nothing about the bar, such as text alone (0x1), becomes 0x8081 and does
    // not open the window by itself. The sinks above received the unchanged record.
    if (!(f & (PROGRESS_KEEP_BAR | PROGRESS_VALUE | PROGRESS_BUSY)))
        f |= PROGRESS_NO_BAR_INFO | PROGRESS_NO_AUTOSHOW;
    // Text alone stays hidden when the gathered flags are 0 but shows when they hold 0x100. After
    // a suppressing record (0x2000), a busy record (0x100) stays hidden, while a plain value (0x2)
    // shows the window again.
    const bool show =
        !((f & PROGRESS_SUPPRESS) || ((f & PROGRESS_NO_AUTOSHOW) && !(progressFlags_ & PROGRESS_BUSY)) ||
          ((f & (PROGRESS_BUSY | PROGRESS_KEEP_FLAGS)) && (progressFlags_ & PROGRESS_SUPPRESS)));
    if (progressWindow_)
        applyToSink(progressWindow_, copy, show);
    // This must follow the decision above, which needs the flags of earlier records. Busy and
    // keep-flags records add to them, others start afresh: 0x2000 then 0x100 gives 0x2100, and a
    // following 0x2 leaves just 0x2.
    if (!(f & (PROGRESS_KEEP_FLAGS | PROGRESS_BUSY)))
        progressFlags_ = 0;
    progressFlags_ |= f;
    return true;
}

void FXKelvaneApp::applyToSink(FXKProgressBase* sink, const AppProgressRecord& record, bool show) {
    const FXuint f = record.flags;
    if (f & PROGRESS_CAPTION)
        sink->setTitle(FXWString(record.caption));
    if (f & PROGRESS_TEXT)
        sink->setText(FXWString(record.text));
    // A plain busy record (0x100) carries neither bit, so it hides the bar. When both bits are
    // set, the value is applied.
    if (!(f & (PROGRESS_VALUE | PROGRESS_KEEP_BAR)))
        sink->hideProgressBar();
    else if (f & PROGRESS_VALUE)
        sink->setProgress(record.value);
    if (f & PROGRESS_ICON)
        sink->setIcon(record.icon);
    else if (f & PROGRESS_ANIMATION)
        sink->setAnimation(record.animation, (f & PROGRESS_ANIMATION_FRAMES) ? record.animationFrames : 0,
                           (f & PROGRESS_ANIMATION_INTERVAL) ? record.animationInterval : 0);
    // Showing comes last, so the window opens with its new contents. A false `show` does not hide
    // a window that is already up.
    if (show && !sink->isWindowShown()) {
        sink->createWindow();
        sink->showWindow();
    }
}

// The list borrows its pointers, so a sink must be removed before it is deleted. Null and repeated
// additions are ignored.
void FXKelvaneApp::addProgressSink(FXKProgressBase* sink) {
    if (sink && std::find(progressSinks_.begin(), progressSinks_.end(), sink) == progressSinks_.end())
        progressSinks_.push_back(sink);
}

void FXKelvaneApp::removeProgressSink(FXKProgressBase* sink) {
    progressSinks_.erase(std::remove(progressSinks_.begin(), progressSinks_.end(), sink),
                         progressSinks_.end());
}

// ---- the window ------------------------------------------------------------------------------

FXKProgressDialog* FXKelvaneApp::createSplash() {
    uint32_t size = 0;
    std::unique_ptr<char[]> data(load_resource_file("splash.png", &size));
    FXImage* picture = data ? makePNGImage(this, data.get(), size, TK_IMAGE_DEFAULT) : nullptr;
    // A picture that cannot be loaded or decoded leads to the plain dialog instead.
    if (!picture)
        return createProgressDialog();
    return new FXKSplashDialog(getMainWindow(1), dialogText(kProcessingMessage), picture, 0,
                               SPLASH_OWNS_PICTURE);
}

FXKProgressDialog* FXKelvaneApp::createProgressDialog() {
    return new FXKProgressDialog(getMainWindow(1), dialogText(kProcessingMessage),
                                 PROGRESSDIALOG_APPLICATION);
}

void FXKelvaneApp::createProgressWindow() {
    progressWindow_ = useProgressDialog_ ? createProgressDialog() : createSplash();
}

namespace {

// The toolkit makes only a created window modal.
void makeWindowModal(FXToolkitApp* app, FXKProgressDialog* window) {
    window->create();
    app->makeModal(window);
}

// A progress window leaves the screen and goes.
void discardWindow(FXToolkitApp* app, FXKProgressDialog* window) {
    if (!window)
        return;
    if (app->isModalWindow(window))
        app->doneModal(window, window->shown(), 1);
    window->destroy();
    delete window;
}

} // namespace

// Raises the nesting level by `add` and takes over the window in `slot`, which is empty on every
// return: its window is either adopted or discarded. The window turns modal when the level leaves
// 0, and further raises only count.
FXint FXKelvaneApp::raiseProgressLevel(FXint add, std::unique_ptr<FXKProgressDialog>& slot) {
    // The stored level is left alone here, although 0 is returned.
    if ((progressFlags_ & PROGRESS_SUPPRESS) || (add == 0 && !slot)) {
        discardWindow(this, slot.release());
        return 0;
    }
    if (progressLevel_ != 0) {
        if (progressWindow_ && progressWindow_ != slot.get()) {
            if (slot) {
                // The replaced window goes; its successor is modal in its place.
                discardWindow(this, progressWindow_);
                progressWindow_ = slot.release();
                makeWindowModal(this, progressWindow_);
            }
        } else {
            // Cleared before the discard, so that progressWindow_ does not keep the address of a
            // deleted window. With `add` also zeroed, the block below may make a new window, but
            // it will not be modal.
            if (slot.get() == progressWindow_)
                progressWindow_ = nullptr;
            discardWindow(this, slot.release());
            progressLevel_ = 0;
            add = 0;
        }
    }
    if (progressLevel_ == 0) {
        if (!progressWindow_ && !slot) {
            createProgressWindow();
        } else if (slot) {
            // Without this comparison, a slot holding the current window would have it deleted
            // just before it is adopted.
            if (progressWindow_ != slot.get())
                discardWindow(this, progressWindow_);
            progressWindow_ = slot.release();
        }
    }
    if (progressWindow_ && progressLevel_ == 0 && add != 0) {
        doneModal(progressWindow_, 0, 0);
        makeWindowModal(this, progressWindow_);
    }
    progressLevel_ += add;
    return progressLevel_;
}

// Returns the level from before the call, not the new one. A nonzero `force` replaces the level
// first: at level 3, force 1 gives 1, then 0, and the window moves to `slot`; force 0 gives 2 and
// the window stays.
FXint FXKelvaneApp::lowerProgressLevel(FXint force, std::unique_ptr<FXKProgressDialog>& slot) {
    discardWindow(this, slot.release());
    const FXint before = progressLevel_;
    if (force != 0)
        progressLevel_ = force;
    if (progressLevel_ > 0)
        --progressLevel_;
    if (progressLevel_ == 0 && progressWindow_) {
        for (FXKProgressBase* sink : progressSinks_)
            sink->hideWindow();
        doneModal(progressWindow_, progressWindow_->shown(), 1);
        slot.reset(progressWindow_);
        progressWindow_ = nullptr;
    }
    return before;
}

void FXKelvaneApp::deleteProgressWindow() {
    if (!progressWindow_)
        return;
    doneModal(progressWindow_, 1, 0);
    progressWindow_->destroy();
    delete progressWindow_;
    progressWindow_ = nullptr;
}

// The reporter is detached first, so no further report from it can create the window again after
// it is deleted. Stopping the timer next keeps it from queueing another step.
void FXKelvaneApp::takeDownProgress() {
    if (progressReporter_)
        progressReporter_->Detach();
    stopWatchdog();
    deleteProgressWindow();
}

// ---- modal runs and windows ------------------------------------------------------------------

FXint FXKelvaneApp::runModalFor(FXWindow* window) {
    if (window == getMainWindow(0))
        return runModalForStub(window);
    const bool wasArmed = stopWatchdog();
    // With the count at 0, a watchdog step that is already queued returns without doing anything
    // during the modal run. The saved count is added back later rather than assigned, which keeps
    // changes made meanwhile.
    const FXint savedBusy = busyCount_;
    busyCount_ = 0;
    std::unique_ptr<FXKProgressDialog> slot;
    // Force 1 brings any level down to 0, so the window always lands in `slot` if there is one.
    const FXint oldLevel = lowerProgressLevel(1, slot);
    const bool wasShown = slot && slot->shown();
    const FXuint savedFlags = progressFlags_;
    progressFlags_ = 0;
    if (wasShown)
        slot->hide();
    const FXint waits = FX::endWaitCursor(this, 0);
    useProgressDialog_ = true;
    if (window) {
        window->getShell()->raise();
        window->setFocus();
    }
    const FXint result = runModalForStub(window);
    // The flags go back before the raise because it reads them: if showing was suppressed, the
    // held window is discarded. Otherwise, with the level at 0 and an old level of 2, the window
    // is adopted, made modal and counted at 2 again.
    progressFlags_ = savedFlags;
    raiseProgressLevel(progressLevel_ + oldLevel, slot);
    busyCount_ += savedBusy;
    if (wasArmed)
        restartWatchdog();
    FX::beginWaitCursor(this, waits);
    if (wasShown && progressWindow_)
        progressWindow_->show();
    return result;
}

void FXKelvaneApp::destroyWindow(FXWindow* window) {
    // The progress window is removed before the window that owns it, so progressWindow_ does not
    // outlive its owner.
    if (progressWindow_ && window && progressWindow_->getOwner() == window) {
        stopWatchdog();
        deleteProgressWindow();
    }
    removeChore(window, 0);
    FXToolkitApp::destroyWindow(window);
}

// ---- the watchdog ----------------------------------------------------------------------------

bool FXKelvaneApp::isWatchdogArmed() {
    std::lock_guard<Mutex> guard(watchdogMutex_);
    return watchdogArmed_;
}

bool FXKelvaneApp::stopWatchdog() {
    if (!isWatchdogEnabled())
        return false;
    Common::Timeout timer;
    bool was = false;
    {
        std::lock_guard<Mutex> guard(watchdogMutex_);
        was = watchdogArmed_;
        watchdogArmed_ = false;
        timer = watchdogTimer_;
    }
    // Outside the lock: the callback takes it, and stopping waits for a
    // callback that runs.
    if (timer)
        Common::stop_timeout(timer);
    return was;
}

void FXKelvaneApp::restartWatchdog() {
    if (!isWatchdogEnabled())
        return;
    // The lock spans adding the timer and setting the flag, so a callback that fires at once waits
    // and cannot have its cleared flag overwritten. A timer already armed keeps running and is not
    // extended.
    std::lock_guard<Mutex> guard(watchdogMutex_);
    if (!watchdogArmed_)
        watchdogTimer_ = Common::add_timeout(&FXKelvaneApp::watchdogFired, this, kWatchdogInterval, true);
    watchdogArmed_ = true;
}

// Only the armed flag is changed here, under its lock. The rest goes through callAsync, because
// watchdogStep uses the level, the busy count and the window without a lock.
std::uint32_t FXKelvaneApp::watchdogFired(void* self) {
    auto* app = static_cast<FXKelvaneApp*>(self);
    std::lock_guard<Mutex> guard(app->watchdogMutex_);
    app->watchdogArmed_ = false;
    app->callAsync([app] { app->watchdogStep(); });
    return 0;
}

void FXKelvaneApp::watchdogStep() {
    // The timer may have been armed again, or the work finished, between the firing and this
    // queued step.
    if (isWatchdogArmed() || busyCount_ < 1)
        return;
    if (progressLevel_ == 0) {
        std::unique_ptr<FXKProgressDialog> none;
        raiseProgressLevel(1, none);
    }
    AppProgressRecord busy;
    busy.flags = PROGRESS_BUSY;
    reportProgress(&busy);
    // The busy bit counts only while this report and its events run. Left set, it would let later
    // text-only records open the window.
    progressFlags_ &= ~FXuint(PROGRESS_BUSY);
}

} // namespace FX
