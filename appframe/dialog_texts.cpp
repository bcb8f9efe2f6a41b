/*
 * Turns message numbers, resource names and plain text into the strings, icons and fonts that
 * dialogs show. dialogText is the base lookup on which dialogLabel builds, and both icon functions
 * end in loadIconFrom. An unknown built-in picture or an unregistered title font gives null, so
 * callers must allow for it.
 */
#include "appframe/dialog_texts.h"

#include "appframe/app.h"
#include "platform/toolkit/fxdialogs.h"
#include "runtime/common/message_table.h"
#include "runtime/format/error_format.h"

namespace FX {

FXWString dialogText(unsigned id) { return FXWString(message_text(id)); }

FXString dialogLabel(unsigned id) { return toFoxLabel(dialogText(id)); }

FXWString escapeMarkup(const FXWString& text) {
    return FXWString(Processor::EscapeMarkup(text.toUnicodeString()));
}

FXIcon* dialogIcon(FXApp* app, const char* resource, FXuint options, FXColor transparent) {
    return loadIconFrom(app, resource, options, transparent);
}

FXIcon* builtinIcon(FXApp* app, const char* name, FXuint options, FXColor transparent) {
    const FXBuiltinImage* image = findBuiltinImage(name);
    if (!image)
        return nullptr;
    return loadIconFrom(app, image->data, image->size, options, transparent);
}

FXFont* takeHeaderTitleFont(FXTopWindow* window) {
    FXToolkitApp* app = FXToolkitApp::of(window->getApp());
    if (!app)
        return nullptr;
    FXint number = app->registerStockFont("headerfont", false);
    // A negative number means there is no such stock font, and the window keeps the title font it
    // had.
    if (number < 0)
        return nullptr;
    FXFont* font = app->getStockFont(number);
    if (font)
        setTitleFont(window, font);
    return font;
}

} // namespace FX
