#include "platform/toolkit/fxupdatepass.h"

namespace FX {

namespace {

// FXApp keeps the walk in two private members (the window to update next
// and the one after which the pass ends) and offers no call to step it. An
// explicit instantiation may name private members; it hands out pointers to
// them here, and only here.
template <class Tag, typename Tag::Member member>
struct MemberOf {
    friend typename Tag::Member pointerTo(Tag) { return member; }
};

struct Refresher {
    typedef FXWindow* FXApp::*Member;
    friend Member pointerTo(Refresher);
};
struct RefresherStop {
    typedef FXWindow* FXApp::*Member;
    friend Member pointerTo(RefresherStop);
};

template struct MemberOf<Refresher, &FXApp::refresher>;
template struct MemberOf<RefresherStop, &FXApp::refresherstop>;

} // namespace

FXWindow* updatePassWindow(FXApp* app) { return app ? app->*pointerTo(Refresher()) : nullptr; }

void skipUpdatePassWindow(FXApp* app) {
    if (!app)
        return;
    FXWindow*& next = app->*pointerTo(Refresher());
    FXWindow*& stop = app->*pointerTo(RefresherStop());
    if (!next)
        return;
    if (next->getFirst()) {
        next = next->getFirst();
    } else {
        while (next->getParent()) {
            if (next->getNext()) {
                next = next->getNext();
                break;
            }
            next = next->getParent();
        }
    }
    if (next == stop)
        next = stop = nullptr;
}

} // namespace FX
