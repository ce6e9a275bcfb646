// The music themes, as far as the scenario files name them and the shutdown frees them.
#pragma once

#include "foundation/defines.h"

class ThemeClass {
public:
    // Stops the music and frees the theme records.
    void Free_Themes();
    // The theme of that name, THEME_NONE for none.
    ThemeType From_Name(char const* name) const;
    // The name a scenario file gives the theme.
    char const* Base_Name(ThemeType theme) const;
};

extern ThemeClass Theme;
