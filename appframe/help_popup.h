// FXKHelpPopup: a small pop-up that shows a help text (rich-text markup)
// next to a point of the screen: its left edge 10 pixels left of the point,
// its bottom edge 10 pixels above it. Texts wrap at 300 pixels. Any click,
// inside or outside, closes it; it never takes the keyboard focus.
#pragma once

#include <fox-1.6/fx.h>

#include "platform/toolkit/toolkit.h"

namespace FX {

class FXKTextView;

class FXKHelpPopup : public FXPopup {
    FXDECLARE(FXKHelpPopup)
public:
    enum {
        ID_TEXT = 1063
    };
    enum {
        kMaxWidth = 300,
        kOffset = 10
    };

    explicit FXKHelpPopup(FXWindow* owner);
    ~FXKHelpPopup() override;

    void setText(const FXWString& markup);
    FXKTextView* getTextView() const { return view_; }

    virtual void popupAt(FXint x, FXint y) { popupAt(nullptr, x, y); }
    virtual void popupAt(FXWindow* grab, FXint x, FXint y);
    void popup(FXWindow* grab, FXint x, FXint y, FXint w = 0, FXint h = 0) override {
        FXPopup::popup(grab, x, y, w, h);
    }

    bool canFocus() const override { return false; }
    FXint getDefaultWidth() override;
    FXint getDefaultHeight() override;
    // The height for a width, the border included.
    FXint heightForWidth(FXint width);

    long onButtonPress(FXObject*, FXSelector, void*);
    long onButtonRelease(FXObject*, FXSelector, void*);

protected:
    FXKHelpPopup() {}

private:
    FXKTextView* view_ = nullptr;
};

} // namespace FX
