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

std::thread typeInto(const std::string& title, const std::string& keys, const char* screenshot,
                     const std::string& after) {
    static std::atomic<int> counter{0};
    std::string script = "typist-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".sh";
    FILE* f = fopen(script.c_str(), "w");
    std::string first = keys.substr(0, keys.find(';'));
    fprintf(f, "xdotool search --sync --onlyvisible --name '^%s$' windowfocus --sync %%1 %s || exit 1\n",
            title.c_str(), first.c_str());
    for (size_t at = keys.find(';'); at != std::string::npos;) {
        size_t next = keys.find(';', at + 1);
        fprintf(f, "xdotool %s\n",
                keys.substr(at + 1, next == std::string::npos ? next : next - at - 1).c_str());
        at = next;
    }
    if (screenshot)
        fprintf(f, "sleep 0.3\nimport -window \"$(xdotool getwindowfocus)\" '%s'\nxdotool %s\n", screenshot,
                after.c_str());
    fclose(f);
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
