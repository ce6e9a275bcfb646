// Stand-ins of the graphics foundation's later pieces: no text is printed yet.
#include "foundation/standin.h"
#include "graphics/textprint.h"

void Fancy_Text_Print(WCHAR const*, Surface*, TRect<int> const*, Point2D const*, ColorScheme*, unsigned,
                      int) {
    STAND_IN("Fancy_Text_Print");
}
