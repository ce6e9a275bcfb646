// What the dialog backgrounds call of the interface art (its sets, drawers and frame painters),
// and the one routine not built yet.
#pragma once

#include "frontend/artsets.h"

// The embedded web page is shown.
bool Is_Web_Browser_Visible();
