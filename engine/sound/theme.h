// The music themes, as far as the start-up reads them, the scenario files name them, the frame
// keeps the music going and the shutdown frees them.
#pragma once

#include "foundation/defines.h"
#include "objidl.h"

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
    // Queues a theme to follow the present one (-2: the next of the play list, -3: silence).
    void Queue_Song(int theme);
    void Stop(bool fade);
    // Starts a theme at once.
    void Play_Song(int theme);
    bool Still_Playing() const;
    // The music's per-frame service.
    void AI();
    // The music of a saved game; 0 or the first failure.
    HRESULT Save(IStream* stream);
    HRESULT Load(IStream* stream);

    // The theme playing and the one queued; THEME_NONE for none.
    int Current = THEME_NONE;
    int Pending = THEME_NONE;
};

extern ThemeClass Theme;
