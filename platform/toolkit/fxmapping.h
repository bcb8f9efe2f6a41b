// The numbers of the system's widget code, named and mapped to stock FOX 1.6.
//
// The widget code was written for a toolkit build whose message types, ids,
// key codes, modifier bits, window flags and options partly differ from stock
// FOX 1.6. No such number is ever passed to FOX: code uses the names below.
// Each name stands for the stock FOX symbol with the same meaning, or for a
// private value of this layer where stock FOX has nothing (message types from
// SEL_LAST up, window flags in bits stock FOX leaves free). docs/toolkit.md
// has the table with the original numbers.
//
// The system's own message ids (60, 62-69, 20072, ...) are not listed here;
// they stay as they are.
#pragma once

#include <fox-1.6/fx.h>
#include <fox-1.6/fxkeys.h>

namespace FX {

// ---- Message types ---------------------------------------------------------
// Private types for what stock FOX has no message for. They start far above
// every number the original build used (0x10, 0x11, 0x51, 0x52 ...) and
// above stock SEL_LAST, so that a number copied from the original build binds
// no private message: a handler mapped to it is simply never called.
enum : FXuint {
    TK_SEL_FIRST = 0x3F00,
    TK_SEL_ATTACH_VIEW = TK_SEL_FIRST,         // a view attaches to a document (original 0x10)
    TK_SEL_DETACH_VIEW = TK_SEL_FIRST + 1,     // a view detaches from a document (original 0x11)
    TK_SEL_DISPLAY_CHANGED = TK_SEL_FIRST + 2, // the display (depth, size) changed (original 0x51)
    TK_SEL_SETTING_CHANGED = TK_SEL_FIRST + 3, // a system setting (colours, fonts) changed (original 0x52)
    TK_SEL_HOTKEY = TK_SEL_FIRST + 4, // a hot key passed on to the shell, data FXEvent* (original 66)
    TK_SEL_LAST = TK_SEL_FIRST + 8,

    // Stock types under other numbers.
    TK_SEL_CONFIGURE = SEL_CONFIGURE,
    TK_SEL_CLOSE = SEL_CLOSE, // the window-close request
    TK_SEL_SELECTION_LOST = SEL_SELECTION_LOST,
    TK_SEL_SELECTION_GAINED = SEL_SELECTION_GAINED,
    TK_SEL_SELECTION_REQUEST = SEL_SELECTION_REQUEST,
    TK_SEL_FOCUS_SELF = SEL_FOCUS_SELF,
    // The tool-tip and status-help queries (SEL_UPDATE with ids 30 and 31 in
    // the original build) are stock message types with id 0; the answer is
    // TK_ID_SETSTRINGVALUE with an FXString (see sendStringValue).
    TK_SEL_QUERY_TIP = SEL_QUERY_TIP,
    TK_SEL_QUERY_HELP = SEL_QUERY_HELP,
};

// ---- Command ids every window answers --------------------------------------
enum : FXuint {
    TK_ID_HIDE = FXWindow::ID_HIDE,
    TK_ID_HOTKEY = FXWindow::ID_HOTKEY, // key press / release of a window's hot key (original 37)
    TK_ID_SHOW = FXWindow::ID_SHOW,
    TK_ID_TOGGLESHOWN = FXWindow::ID_TOGGLESHOWN,
    TK_ID_DISABLE = FXWindow::ID_DISABLE,
    TK_ID_ENABLE = FXWindow::ID_ENABLE,
    TK_ID_UNCHECK = FXWindow::ID_UNCHECK,
    TK_ID_CHECK = FXWindow::ID_CHECK,
    // Third state set: stock ID_UNKNOWN. Third state cleared has no stock id:
    // a private id that stock widgets ignore (their check state stays).
    TK_ID_UNKNOWN = FXWindow::ID_UNKNOWN,
    TK_ID_KNOWN = 0xFFF0,
    TK_ID_SETSTRINGVALUE = FXWindow::ID_SETSTRINGVALUE, // data: FXString* (UTF-8)
    TK_ID_UNPOST = FXWindow::ID_UNPOST,
};
// The original build's id 61 ("parent shown or hidden") has no stock
// counterpart; the system's own classes use this private id for it.
enum : FXuint {
    TK_ID_PARENT_SHOWN = 0xFFF1
};

// ---- Modifier bits (FXEvent::state) -----------------------------------------
enum : FXuint {
    TK_MOD_SHIFT = SHIFTMASK,
    TK_MOD_CONTROL = CONTROLMASK,
    TK_MOD_ALT = ALTMASK,
};

// ---- Key codes (FXEvent::code) ----------------------------------------------
enum : FXuint {
    TK_KEY_Return = KEY_Return,
    TK_KEY_Tab = KEY_Tab,
    TK_KEY_Escape = KEY_Escape,
    TK_KEY_Home = KEY_Home,
    TK_KEY_Left = KEY_Left,
    TK_KEY_Up = KEY_Up,
    TK_KEY_Right = KEY_Right,
    TK_KEY_Down = KEY_Down,
    TK_KEY_Page_Up = KEY_Page_Up,
    TK_KEY_Page_Down = KEY_Page_Down,
    TK_KEY_End = KEY_End,
    TK_KEY_Insert = KEY_Insert,
    TK_KEY_Delete = KEY_Delete,
    TK_KEY_F4 = KEY_F4,
    TK_KEY_F11 = KEY_F11,
    TK_KEY_KP_Enter = KEY_KP_Enter,
    TK_KEY_KP_Home = KEY_KP_Home,
    TK_KEY_KP_Left = KEY_KP_Left,
    TK_KEY_KP_Up = KEY_KP_Up,
    TK_KEY_KP_Right = KEY_KP_Right,
    TK_KEY_KP_Down = KEY_KP_Down,
    TK_KEY_KP_Page_Up = KEY_KP_Page_Up,
    TK_KEY_KP_Page_Down = KEY_KP_Page_Down,
    TK_KEY_KP_End = KEY_KP_End,
    TK_KEY_KP_Insert = KEY_KP_Insert,
    TK_KEY_KP_Delete = KEY_KP_Delete,
};

// A key code of the original build (as found in stored accelerator tables)
// to the stock code: Delete 0xFF1C, the keypad twins 0x7F8D and 0x7F95 to
// 0x7F9F; every other code is the same in both.
FXuint keyFromOriginal(FXuint code);
// Modifier bits of the original build (Shift 1, Control 8, Alt 0x10) to
// stock FOX's bits. Other bits are dropped.
FXuint modifiersFromOriginal(FXuint bits);
// A hot key of the original build (modifiers in the high 16 bits, key in the
// low 16, e.g. 0x18FF1C: Control + Alt + Delete) as a FOX hot key.
FXHotKey hotKeyFromOriginal(FXuint original);
// Adds such an accelerator to a FOX accelerator table.
void addAccelOriginal(FXAccelTable* table, FXuint original, FXObject* target, FXSelector pressed,
                      FXSelector released = 0);
// The keypad twin of a key, or the key itself: lets handlers treat Enter
// and KP_Enter, Home and KP_Home ... alike.
FXuint keyWithoutKeypad(FXuint code);

// Stock FOX names the status line FXStatusLine.
typedef FXStatusLine FXStatusline;

// ---- Placements of FXTopWindow::show and FXDialogBox::execute --------------
enum : FXuint {
    TK_PLACEMENT_SCREEN = PLACEMENT_SCREEN,       // original 4: centred on the screen
    TK_PLACEMENT_MAXIMIZED = PLACEMENT_MAXIMIZED, // original 5: as large as the screen
};

// ---- Widget options ---------------------------------------------------------
enum : FXuint {
    TK_TEXTFIELD_MASKED = TEXTFIELD_PASSWD, // the original build's 0x800000
};

// ---- Window flags -----------------------------------------------------------
// Stock bits under their original numbers where they coincide (0x2 enabled,
// 0x20 dirty, 0x40 recalc, 0x80 tip); the rest in bits stock FOX 1.6 leaves
// free (it uses bits up to 0x400000). Where the original bit is one stock FOX
// uses itself (0x8000 is FLAG_CARET, 0x100000 FLAG_SCROLLINSIDE), the
// private bit is another. Read and set them with the helpers of fxwindow.h,
// or in a subclass directly on FXWindow::flags.
enum : FXuint {
    // Stock FOX's own (protected) FLAG_* values, which code outside a
    // window class cannot name.
    TK_FLAG_ENABLED = 0x00000002, // FLAG_ENABLED
    TK_FLAG_FOCUSED = 0x00000010, // FLAG_FOCUSED (original 0x1000)
    TK_FLAG_DIRTY = 0x00000020,   // FLAG_DIRTY
    TK_FLAG_RECALC = 0x00000040,  // FLAG_RECALC
    TK_FLAG_TIP = 0x00000080,     // FLAG_TIP
    // Private bits.
    TK_FLAG_TRANSPARENT = 0x00800000, // original 0x800000: drawn transparently over its parent
    TK_FLAG_SPLASH =
        0x01000000, // original 0x1000000: a splash window (set with paint24 by the splash dialog)
    TK_FLAG_PAINT24 = 0x02000000,       // original 0x2000000: painted through paint24
    TK_FLAG_LAYOUT_DIRTY = 0x04000000,  // original 0x8000: the icon list's columns need fitting again
    TK_FLAG_VIEW_CONTROL = 0x08000000,  // made a view control (setViewControl)
    TK_FLAG_NO_REFRESH = 0x10000000,    // original 0x10000000: refresh asks the target for nothing
    TK_FLAG_THEMED = 0x20000000,        // original 0x20000000: themed drawing
    TK_FLAG_FOCUS_ENTRIES = 0x40000000, // original 0x100000: the window has focus entries of its own
                                        // (a formatted text's links and controls, an in-place editor)
    TK_FLAG_PRIVATE_MASK = 0x7F800000,
};
// Stock FOX 1.6's bits (FLAG_SHOWN 0x1 ... FLAG_OWNED 0x400000): no private
// bit is among them.
constexpr FXuint TK_FLAG_STOCK_MASK = 0x007FFFFF;
static_assert((TK_FLAG_PRIVATE_MASK & TK_FLAG_STOCK_MASK) == 0, "private window flags overlap stock ones");
// The original 0x40000000 ("the window exists") is FXWindow::id() != 0.

} // namespace FX
