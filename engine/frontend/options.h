// The player's own settings: game speed, difficulty, scrolling, detail, interface switches, screen
// mode, volumes and music, network card, socket and destination network, unlocked movies and
// the keys of the three modifier roles. One global object, Options.
#pragma once

#include <windows.h>

class OptionsClass {
public:
    OptionsClass();

    // Reads the player's settings from the settings INI, clamps and applies them.
    void Load_Settings();
    // Applies the volumes, the music flags and the action lines.
    void Set();
    // Each stores one volume (at most 1) and applies it; `play` sounds the rules' beep.
    void Set_Sound_Volume(float volume, bool play);
    void Set_Voice_Volume(float volume, bool play);
    void Set_Score_Volume(float volume, bool play);
    void Set_Repeat(bool on);
    void Set_Shuffle(bool on);
    // The volume times SoundVolume, truncated toward zero.
    int Normalize_Volume(int volume) const;
    // Hands Socket to the IPX manager and DestNet's network to the session.
    void Setup_Dest_Net();
    // The keyboard dialog of the in-game menu.
    void Hotkey_Dialog();
    // Writes the player's settings to the settings file.
    void Save_Settings();
    // Fills a list control with the unlocked movies, each row's item data its movie entry.
    void Fill_Movie_List(HWND list);
    // Marks a movie, by its base name, as one the player has seen.
    void Unlock_Movie(char const* name);
    // The movie file name of that row of the list, null for none.
    char const* Movie_Entry(int row) const;
    // An animation delay in frames scaled to the game speed.
    int Normalize_Delay(int delay) const;

    int GameSpeed;
    int Difficulty;
#if TV2_EDITION_QM
    int CampDifficulty;
#endif
    int ScrollMethod;
    int ScrollRate;
    bool AutoScroll;
    int DetailLevel;
    bool SidebarOnRight;
    bool SidebarCameoText;
    bool UnitActionLines;
    bool ShowHidden;
    bool ToolTips;
    // -1 until a screen mode has been chosen.
    int ScreenWidth;
    int ScreenHeight;
#if TV2_EDITION_QM
    // The front-end screen mode restored after a mission.
    int MenuWidth;
    int MenuHeight;
#endif
    bool StretchMovies;
    bool AllowHiResModes;
    bool AllowVRAMSidebar;
    float SoundVolume;
    float VoiceVolume;
    float ScoreVolume;
    bool IsScoreRepeat;
    bool InGameMusic;
    bool IsScoreShuffle;
    unsigned short SoundLatency;
    unsigned short Socket;
    int SovietMovieLevel;
    int AlliedMovieLevel;
    int NetCard;
    char DestNet[64];
    // Key numbers kept in 32-bit slots.
    unsigned ForceMoveKey1;
    unsigned ForceMoveKey2;
    unsigned ForceAttackKey1;
    unsigned ForceAttackKey2;
    unsigned SelectKey1;
    unsigned SelectKey2;
    // Recordings carry the record with these 8 bytes after the fields; their use is not known.
    unsigned char Reserved[8];
};
// The Windows release's layout, which recordings hold byte for byte.
static_assert(sizeof(OptionsClass) == (TV2_EDITION_QM ? 184 : 172), "the settings record's size");

// Alt, Ctrl and Shift are the keys of the three modifier roles.
inline OptionsClass::OptionsClass()
    : GameSpeed(3), Difficulty(1),
#if TV2_EDITION_QM
      CampDifficulty(0),
#endif
      ScrollMethod(0), ScrollRate(3), AutoScroll(true), DetailLevel(2), SidebarOnRight(true),
      SidebarCameoText(true), UnitActionLines(true), ShowHidden(false), ToolTips(true), ScreenWidth(-1),
      ScreenHeight(-1),
#if TV2_EDITION_QM
      MenuWidth(800), MenuHeight(600),
#endif
      StretchMovies(false), AllowHiResModes(false), AllowVRAMSidebar(false), SoundVolume(0.7f),
#if TV2_EDITION_QM
      VoiceVolume(0.7f), ScoreVolume(0.4f),
#else
      VoiceVolume(1.0f), ScoreVolume(0.5f),
#endif
      IsScoreRepeat(false), InGameMusic(true), IsScoreShuffle(false), SoundLatency(9), Socket(0xFFFF),
      SovietMovieLevel(-1), AlliedMovieLevel(-1), NetCard(0), DestNet{}, ForceMoveKey1(0x12u),
      ForceMoveKey2(0x12u), ForceAttackKey1(0x11u), ForceAttackKey2(0x11u), SelectKey1(0x10u),
      SelectKey2(0x10u), Reserved{} {
}

extern OptionsClass Options;
// The copy the main options dialog takes before it opens.
extern OptionsClass TempOptions;

// A campaign movie the player can see again once unlocked; a table ends at a null name.
struct MovieUnlockableInfo {
    char const* Name;
    char const* Label;
    // -1 the intro, 0 Allied, 1 Soviet.
    int Side;
#if TV2_EDITION_QM
    static MovieUnlockableInfo const* Common;
    static MovieUnlockableInfo const* Allied;
    static MovieUnlockableInfo const* Soviet;
#endif
};

#if !TV2_EDITION_QM
extern MovieUnlockableInfo const IntroMovieEntry;
extern MovieUnlockableInfo const AlliedMovieList[13];
extern MovieUnlockableInfo const SovietMovieList[13];
#endif
