/*
 * Refreshes a pane's default entries in order until one proves enabled, and sends the chosen
 * entry's command to its target.
 */
#include "shell/menu_activation.h"

#include "platform/toolkit/fxmenu.h"

namespace FX {

FXWindow* chooseDefaultEntry(FXWindow* pane) {
    if (!pane)
        return nullptr;
    for (FXWindow* child = pane->getFirst(); child; child = child->getNext()) {
        if (!isMenuDefault(child))
            continue;
        // The update comes before the enabled test, which would otherwise read an old state.
        if (FXObject* target = child->getTarget())
            target->tryHandle(child, FXSEL(SEL_UPDATE, child->getSelector()), nullptr);
        if (child->isEnabled())
            return child;
    }
    return nullptr;
}

long runMenuEntry(FXWindow* entry) {
    if (!entry || !entry->getTarget())
        return 0;
    return entry->getTarget()->tryHandle(entry, FXSEL(SEL_COMMAND, entry->getSelector()), nullptr);
}

} // namespace FX
