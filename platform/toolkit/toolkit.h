// The toolkit layer: what the system's widget code uses beyond stock FOX 1.6.
#pragma once

#include "platform/toolkit/cnumbers.h"
#include "platform/toolkit/fxwstring.h"
#include "platform/toolkit/fxapp.h"
#include "platform/toolkit/fximage.h"
#include "platform/toolkit/fxmapping.h"
#include "platform/toolkit/fxnames.h"
#include "platform/toolkit/fxsettings.h"
#include "platform/toolkit/fxtext.h"
#include "platform/toolkit/fxdc.h"
#include "platform/toolkit/fxgeom.h"
#include "platform/toolkit/fxframedraw.h"
#include "platform/toolkit/fxtheme.h"
#include "platform/toolkit/fxwindow.h"
#include "platform/toolkit/fxscreen.h"
#include "platform/toolkit/fxicondraw.h"
#include "platform/toolkit/fxwidgets.h"
