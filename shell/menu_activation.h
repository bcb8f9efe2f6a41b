// Item activation's choice of menu entry: the first entry of a pane that is
// its pane's default entry and, after an update pass (its target asked with
// SEL_UPDATE, so that the verb's update can enable or disable it), enabled.
// GUI thread only.
#pragma once

#include <fox-1.6/fx.h>

namespace FX {

// The chosen entry, or none (no pane, no default entry, all disabled).
FXWindow* chooseDefaultEntry(FXWindow* pane);

// Sends the entry's target SEL_COMMAND with the entry's message id, the
// entry as sender and no data; the target's answer (0 without a target).
long runMenuEntry(FXWindow* entry);

} // namespace FX
