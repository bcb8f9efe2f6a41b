/*
 * Gives both classes their runtime metadata, without message maps of their own.
 */
#include "browser/browser_item.h"

namespace FX {

FXIMPLEMENT(FXKBrowserItem, FXObject, nullptr, 0)
FXIMPLEMENT_ABSTRACT(FXKBrowserCommandHandler, FXObject, nullptr, 0)

} // namespace FX
