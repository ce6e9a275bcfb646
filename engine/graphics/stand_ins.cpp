// Stand-ins of the graphics foundation's later pieces: no text is printed yet.
#include "foundation/standin.h"
#include "graphics/scheme.h"
#include "graphics/textprint.h"

void Fancy_Text_Print(WCHAR const*, Surface*, TRect<int> const*, Point2D const*, ColorScheme*, unsigned,
                      int) {
    STAND_IN("Fancy_Text_Print");
}

// The schemes keep no colour index yet: the first entry of the house ramp, which holds the
// scheme's own colour.
int Scheme_Colour_Index(ColorScheme const&) {
    STAND_IN("Scheme_Colour_Index");
    return 16;
}
