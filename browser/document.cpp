#include "browser/document.h"

#include <vector>

namespace FX {

FXDEFMAP(FXKDocument)
FXKDocumentMap[] = {
    FXMAPFUNC(TK_SEL_ATTACH_VIEW, 0, FXKDocument::onAttachView),
    FXMAPFUNC(TK_SEL_DETACH_VIEW, 0, FXKDocument::onDetachView),
};
FXIMPLEMENT(FXKDocument, FXDocument, FXKDocumentMap, ARRAYNUMBER(FXKDocumentMap))

FXKDocument::~FXKDocument() = default;

long FXKDocument::onAttachView(FXObject* sender, FXSelector, void*) {
    if (sender)
        views_.insert(sender);
    return 0;
}

long FXKDocument::onDetachView(FXObject* sender, FXSelector, void*) {
    views_.erase(sender);
    return 0;
}

long FXKDocument::notifyViews(FXuint type, void* data) {
    if (views_.empty())
        return 0;
    // A view may detach itself or another one (and be deleted) while it is
    // told; walk a copy and skip those that left.
    std::vector<FXObject*> snapshot(views_.begin(), views_.end());
    for (FXObject* view : snapshot) {
        if (views_.count(view))
            view->handle(this, FXSEL(type, ID_NOTIFY), data);
    }
    return 0;
}

} // namespace FX
