// The music themes read from the theme INI and the player that plays them one at a time on the
// music stream: at once, queued behind a fade, stopped, repeated, or the next chosen in order or
// at random among those allowed for the side and scenario; its two numbers go with a saved game.
#pragma once

#include <windows.h>

#include "foundation/defines.h"
#include "foundation/vector.h"
#include "originalsave.h"

class HXINIClass;
struct IStream;
struct AudioStreamer;

TV2_ORIGINAL_NAME(ThemeType, "ThemeType");

// One theme.
class ThemeControl {
public:
    ThemeControl();
    bool Fill_In(HXINIClass const& ini);

    char Name[256];
    char Sound[256];
    WCHAR FullName[64];
    int Scenario;
    float Duration;
    bool Normal;
    bool Repeat;
    bool Available;
    int Owner;
};

class ThemeClass {
public:
    ThemeClass();
    ~ThemeClass();
    ThemeClass(ThemeClass const&) = delete;
    ThemeClass& operator=(ThemeClass const&) = delete;

    // Stops the music and frees the theme records.
    void Free_Themes();
    // Reads the theme definitions and makes the music stream; answers how many themes there are.
    int Init_Themes(HXINIClass const& ini);
    // Finds each theme's file and its length.
    void Scan();
    // The theme of that name, THEME_NONE for none.
    ThemeType From_Name(char const* name) const;
    // "No theme" for a number outside the list.
    char const* Base_Name(int theme) const;
#if TV2_EDITION_QM
    // "none" for a number outside the list.
    char const* GetID(int theme) const;
#else
    char const* INI_Name(int theme) const;
    bool IsNormal(int theme) const;
#endif
    WCHAR const* Full_Name(int theme) const;
    int Track_Length(int theme) const;
    char const* Theme_File_Name(int theme) const;
    bool Is_Allowed(int theme) const;
    int Next_Song(int theme) const;
    // Starts a theme at once; answers the current theme.
    int Play_Song(int theme);
    // Makes `theme` pending and fades the present one (-2: the next of the play list, -3: silence).
    void Queue_Song(int theme);
    void Stop(bool fade);
    void Suspend();
    bool Still_Playing() const;
    void Fade_Stream();
    // The music's per-frame service.
    void AI();
    void Set_Volume(int volume);
    HRESULT Save(IStream* stream);
    HRESULT Load(IStream* stream);
    // Music plays only with the scores found, a device open and the game not quiet.
    static bool Music_Allowed();

    // The theme playing, the one last started and the one to follow; THEME_NONE for none.
    int Current = THEME_NONE;
    int Last = THEME_NONE;
    int Pending = THEME_NONE;
    int Volume = 255;
    bool IsRepeat = false;
    // Cleared by the first look at the stream after its fade ended.
    mutable bool IsFading = false;
    bool IsShuffle = false;
    DynamicVectorClass<ThemeControl*> Themes;
    AudioStreamer* Stream = nullptr;

private:
    // Stops a stream whose fade has ended.
    void End_Finished_Fade() const;
    bool Repeats(int theme) const;
};

extern ThemeClass Theme;
