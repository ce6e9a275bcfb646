// The music themes, as far as the start-up reads them, the scenario files name them and the shutdown
// frees them.
#pragma once

#include "foundation/defines.h"

class HXINIClass;

class ThemeClass {
public:
    // Stops the music and frees the theme records.
    void Free_Themes();
    // Reads the theme definitions; answers how many there are.
    int Init_Themes(HXINIClass& ini);
    // Checks which theme files exist.
    void Scan();
    // The theme of that name, THEME_NONE for none.
    ThemeType From_Name(char const* name) const;
    // The name a scenario file gives the theme.
    char const* Base_Name(ThemeType theme) const;
};

extern ThemeClass Theme;
