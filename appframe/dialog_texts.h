// Texts, pictures and colours that the dialogs share: messages of the message
// table as wide text and as FOX labels, the dialogs' pictures of the resource
// archive, and the colours of the white look.
#pragma once

#include <fox-1.6/fx.h>

#include "platform/toolkit/toolkit.h"

namespace FX {

// The white page and the grey button bar of the white dialog look.
constexpr FXColor kDialogWhite = FXRGB(255, 255, 255);
constexpr FXColor kDialogButtonBar = FXRGB(240, 240, 240);

// Message `id` of the message table.
FXWString dialogText(unsigned id);
// The same as a FOX label (the hot-key mark becomes FOX's "&").
FXString dialogLabel(unsigned id);
// Plain text made safe for rich-text markup.
FXWString escapeMarkup(const FXWString& text);

// The application's cached icon of a resource of the archive (made on
// first use; the label that shows it creates it); null when it is missing.
FXIcon* dialogIcon(FXApp* app, const char* resource, FXuint options = TK_IMAGE_DEFAULT,
                   FXColor transparent = 0);
// One of the toolkit's built-in pictures (fox_stop_ico_res ...) as an icon
// of the application's cache.
FXIcon* builtinIcon(FXApp* app, const char* name, FXuint options = TK_IMAGE_DEFAULT, FXColor transparent = 0);

// Makes the stock font "headerfont", when it is registered, the window's
// title font and answers it (null otherwise).
FXFont* takeHeaderTitleFont(FXTopWindow* window);

} // namespace FX
