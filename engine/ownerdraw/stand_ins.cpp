// Stand-ins for what the owner-drawn dialogs ask of subsystems not built yet.
#include "foundation/standin.h"
#include "ownerdraw/ownerdraw.h"
#include "ownerdraw/stand_ins.h"
#include "ownerdraw/layout.h"

namespace Drawing {
int RenderWidth = 800;
int RenderHeight = 600;
} // namespace Drawing
