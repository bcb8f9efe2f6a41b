/*
 * Drives dialogs with real X input: a shell script of xdotool lines is written to the current
 * directory and run on a thread of its own, so the GUI thread stays free to run the modal loop.
 * The caller owns that thread and must join it. A timer on the GUI side ends the loop when the
 * input never arrives, since the script's failure is not reported back.
 */
#include "tests/support/gui_typist.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/toolkit/fxapp.h"

namespace kvtest {

FXDEFMAP(ModalSafety) ModalSafetyMap[] = {FXMAPFUNC(FX::SEL_TIMEOUT, 1, ModalSafety::onTimeout)};
FXIMPLEMENT(ModalSafety, FX::FXObject, ModalSafetyMap, ARRAYNUMBER(ModalSafetyMap))

ModalSafety::~ModalSafety() {
    // app_ is null until arm is called; a timer left pending would fire on a deleted target.
    if (app_)
        app_->removeTimeout(this, 1);
}

void ModalSafety::arm(FX::FXApp* app, FX::FXuint ms) {
    app_ = app;
    app->addTimeout(this, 1, ms);
}

long ModalSafety::onTimeout(FX::FXObject*, FX::FXSelector, void*) {
    if (app_->getModalWindow())
        app_->stopModal(app_->getModalWindow(), 999);
    else
        app_->stop(999);
    if (FX::FXToolkitApp* toolkit = FX::FXToolkitApp::of(app_))
        toolkit->unfreeze();
    return 1;
}

namespace {

// One xdotool line per command of `commands` (separated by ";").
void writeCommands(FILE* f, const std::string& commands) {
    for (size_t at = 0; at < commands.size();) {
        size_t next = commands.find(';', at);
        if (next == std::string::npos)
            next = commands.size();
        std::string command = commands.substr(at, next - at);
        if (command.find_first_not_of(' ') != std::string::npos)
            fprintf(f, "xdotool %s\n", command.c_str());
        // Steps past the separator; after the last command this exceeds size() and ends the loop.
        at = next + 1;
    }
}

} // namespace

std::thread typeInto(const std::string& title, const std::string& keys, const char* screenshot,
                     const std::string& after) {
    static std::atomic<int> counter{0};
    std::string script = "typist-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".sh";
    FILE* f = fopen(script.c_str(), "w");
    size_t split = keys.find(';');
    // %%1 reaches xdotool as %1, the first window found; the title sits in a regular expression,
    // anchored so that longer titles do not match.
    fprintf(f, "xdotool search --sync --onlyvisible --name '^%s$' windowfocus --sync %%1 %s || exit 1\n",
            title.c_str(), keys.substr(0, split).c_str());
    if (split != std::string::npos)
        writeCommands(f, keys.substr(split + 1));
    if (screenshot) {
        fprintf(f, "sleep 0.3\nimport -window \"$(xdotool getwindowfocus)\" '%s'\n", screenshot);
        writeCommands(f, after);
    }
    fclose(f);
    // rm follows a semicolon, so the script is removed even when timeout ends it after 15 seconds.
    std::string command = "timeout 15 sh " + script + " >/dev/null 2>&1; rm -f " + script;
    return std::thread([command] { (void)system(command.c_str()); });
}

std::string clickCommand(FX::FXWindow* widget) {
    FX::FXint x = 0, y = 0;
    widget->translateCoordinatesTo(x, y, widget->getRoot(), widget->getWidth() / 2, widget->getHeight() / 2);
    return "mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.1 click 1";
}

bool waitForWindow(const std::string& title, int seconds) {
    std::string command = "timeout " + std::to_string(seconds) +
                          " xdotool search --sync --onlyvisible --name '^" + title + "$' >/dev/null 2>&1";
    return system(command.c_str()) == 0;
}

} // namespace kvtest
