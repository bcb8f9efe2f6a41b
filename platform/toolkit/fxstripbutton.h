// FXKStripButton: a push button whose icon may be a vertical strip of three
// square pictures, as the system's buttons take them: the first picture
// while the button is up, the second while the pointer is over it (hot),
// the third while it is pressed; an icon that is no strip is drawn whole.
// Stock FXButton would draw the whole strip. Its default size counts one
// picture. Hot keys added with addOwnedHotKey leave the shell's accelerator
// table with the button (stock FOX removes only the label's own hot key).
// GUI thread only.
#pragma once

#include <fox-1.6/fx.h>

#include <vector>

#include "platform/toolkit/fxwindow.h"

namespace FX {

class FXKStripButton : public FXButton, public FXToolkitWindow {
    FXDECLARE(FXKStripButton)
public:
    // As FXButton; the text is in FOX's label format.
    FXKStripButton(FXComposite* parent, const FXString& text, FXIcon* icon = nullptr,
                   FXObject* target = nullptr, FXSelector selector = 0, FXuint options = BUTTON_NORMAL,
                   FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0, FXint pl = DEFAULT_PAD,
                   FXint pr = DEFAULT_PAD, FXint pt = DEFAULT_PAD, FXint pb = DEFAULT_PAD);
    ~FXKStripButton() override;

    // Adds the hot key to the shell's accelerator table (FXWindow::addHotKey)
    // and takes it out again when the button goes.
    void addOwnedHotKey(FXHotKey code);

    // The picture shown now: 0 up, 1 hot, 2 pressed (0 for an icon that is
    // no strip).
    FXint getStripRow() const;
    // The height of one picture of the icon (0 without an icon).
    FXint getPictureHeight() const;

    FXint getDefaultWidth() override;
    FXint getDefaultHeight() override;
    void paint(FXKDC& dc, const FXKRect& dirty) override;

    long onPaint(FXObject*, FXSelector, void*);
    long onEnter(FXObject*, FXSelector, void*);
    long onLeave(FXObject*, FXSelector, void*);

protected:
    FXKStripButton() {}

private:
    std::vector<FXHotKey> ownedHotKeys_;
};

} // namespace FX
