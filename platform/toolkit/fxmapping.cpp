/*
 * Translates key codes and modifier bits stored under other numbers into the ones stock FOX uses.
 * hotKeyFromOriginal splits a packed value, converts each half and packs them again;
 * addAccelOriginal registers the result. keyWithoutKeypad is separate and works on codes that are
 * already stock.
 */
#include "platform/toolkit/fxmapping.h"

namespace FX {

FXuint keyFromOriginal(FXuint code) {
    if (code == 0xFF1C)
        return KEY_Delete;
    // For example, 0x7F8D becomes 0xFF8D, which is KEY_KP_Enter.
    if (code == 0x7F8D || (code >= 0x7F95 && code <= 0x7F9F))
        return code + 0x8000; // the keypad block
    return code;
}

FXuint modifiersFromOriginal(FXuint bits) {
    FXuint r = 0;
    if (bits & 0x01)
        r |= SHIFTMASK;
    if (bits & 0x08)
        r |= CONTROLMASK;
    if (bits & 0x10)
        r |= ALTMASK;
    return r;
}

FXHotKey hotKeyFromOriginal(FXuint original) {
    // MKUINT takes the low half first, so the key goes before the modifiers.
    return MKUINT(keyFromOriginal(original & 0xFFFF), modifiersFromOriginal(original >> 16));
}

void addAccelOriginal(FXAccelTable* table, FXuint original, FXObject* target, FXSelector pressed,
                      FXSelector released) {
    if (table)
        table->addAccel(hotKeyFromOriginal(original), target, pressed, released);
}

FXuint keyWithoutKeypad(FXuint code) {
    switch (code) {
    case KEY_KP_Enter:
        return KEY_Return;
    case KEY_KP_Home:
        return KEY_Home;
    case KEY_KP_Left:
        return KEY_Left;
    case KEY_KP_Up:
        return KEY_Up;
    case KEY_KP_Right:
        return KEY_Right;
    case KEY_KP_Down:
        return KEY_Down;
    case KEY_KP_Page_Up:
        return KEY_Page_Up;
    case KEY_KP_Page_Down:
        return KEY_Page_Down;
    case KEY_KP_End:
        return KEY_End;
    case KEY_KP_Insert:
        return KEY_Insert;
    case KEY_KP_Delete:
        return KEY_Delete;
    default:
        // Keypad keys not listed above, such as the digits, come back unchanged.
        return code;
    }
}

} // namespace FX
