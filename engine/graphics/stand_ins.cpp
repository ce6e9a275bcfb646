// Stand-ins of the graphics foundation's later pieces.
#include "foundation/standin.h"
#include "graphics/scheme.h"

// The schemes keep no colour index yet: the first entry of the house ramp, which holds the
// scheme's own colour.
int Scheme_Colour_Index(ColorScheme const&) {
    STAND_IN("Scheme_Colour_Index");
    return 16;
}
