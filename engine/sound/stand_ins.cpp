// Stand-ins of the music themes until the game sound is built: no theme has a name.
#include "foundation/standin.h"
#include "sound/theme.h"

ThemeClass Theme;

ThemeType ThemeClass::From_Name(char const*) const {
    STAND_IN("ThemeClass::From_Name");
    return THEME_NONE;
}

char const* ThemeClass::Base_Name(ThemeType) const {
    STAND_IN("ThemeClass::Base_Name");
    return "<none>";
}
