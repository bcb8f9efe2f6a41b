// FXKDocument: the model half of the browser model. A document keeps the set
// of views attached to it and broadcasts notifications to them; it never
// calls a view otherwise. Every notification carries the message id
// FXKDocument::ID_NOTIFY (60); its type says what happened (see
// docs/browser.md).
#pragma once

#include <fox-1.6/fx.h>

#include <set>

#include "platform/toolkit/toolkit.h"

namespace FX {

class FXKDocument : public FXDocument {
    FXDECLARE(FXKDocument)
public:
    // The id of every notification a document sends its views.
    enum {
        ID_NOTIFY = 60
    };

    FXKDocument() = default;
    ~FXKDocument() override;

    // TK_SEL_ATTACH_VIEW / TK_SEL_DETACH_VIEW, id 0, sender = the view. Both
    // answer 0: a view must not rely on the result.
    long onAttachView(FXObject* sender, FXSelector, void*);
    long onDetachView(FXObject* sender, FXSelector, void*);

    // Sends FXSEL(type, ID_NOTIFY) with `data` to every attached view, in
    // address order. The views attached when the broadcast starts are the
    // ones told; a view that detaches meanwhile (itself or another) is
    // skipped from then on. The views' answers are ignored; answers 0.
    long notifyViews(FXuint type, void* data);

    bool isAttached(const FXObject* view) const { return views_.count(const_cast<FXObject*>(view)) != 0; }
    FXint getNumViews() const { return FXint(views_.size()); }

private:
    FXKDocument(const FXKDocument&) = delete;
    FXKDocument& operator=(const FXKDocument&) = delete;

    std::set<FXObject*> views_;
};

} // namespace FX
