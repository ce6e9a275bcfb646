// The player's settings as the game logic reads them: delays scaled to the game speed.
#include "frontend/options.h"

// Short delays come from a table, since a proportional rule would round them to nothing at the
// fast speeds; the rows are delays 1 to 4, the columns the game speeds 0 to 7.
int OptionsClass::Normalize_Delay(int delay) const {
    static int const adjust[4][8] = {
        {2, 2, 1, 1, 1, 1, 1, 1},
        {3, 3, 3, 2, 2, 2, 1, 1},
        {5, 4, 4, 3, 3, 2, 2, 1},
        {7, 6, 5, 4, 4, 4, 3, 2},
    };
    if (delay == 0) return 0;
    // The field is public and can be set without passing through Load_Settings, so the speed is
    // bounded again here before it picks a table column.
    int const speed = GameSpeed < 0 ? 0 : (GameSpeed > 7 ? 7 : GameSpeed);
    if (delay >= 1 && delay <= 4) return adjust[delay - 1][speed];
    // The product is formed in 64 bits so that a long delay cannot overflow. A delay of 10 becomes
    // 80 / 4 = 20 at speed 3 and stays 10 at speed 7; the divisor is at least 1 because speed was
    // bounded above.
    return int((long long)delay * 8 / (speed + 1));
}

#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/debugline.h"
#include "foundation/strtable.h"
#include "game/selgame.h"
#include "game/startup.h"
#include "graphics/dsurface.h"
#include "mxaudio/audio.h"
#include "mxaudio/audlib.h"
#include "net/ipx.h"
#include "net/ownertalk.h"
#include "rules/rules.h"
#include "session/session.h"
#include "sound/theme.h"
#include "sound/voc.h"
#include "sound/vox.h"
#include "techno/techno.h"

OptionsClass TempOptions;

namespace {

// The level that a volume of 1.0 stands for in the audio attributes; speech and the theme player
// use the 255 scale below.
constexpr int AUDIO_FULL = 16384;
constexpr int SPEECH_FULL = 255;
// Longest NetID text that is read; the buffers in Load_Settings hold one unit more for the
// terminator.
constexpr int NETID_UNITS = 200;

// Adjacent literals join, and the number is turned into text as written, so 01 keeps its leading
// zero: prefix "A" gives the name "A01_F00e" and label "Name:All" gives "Name:All01".
#define MOVIE_ROW(prefix, label, n, side)                                                                    \
    { prefix #n "_F00e", label #n, side }

} // namespace

// The base release's own tables; the expansion's come from its executable, and until that is
// identified the base's serve it too.
#if TV2_EDITION_QM
namespace {
#endif
MovieUnlockableInfo const IntroMovieEntry = {"A00_F00E", "Name:IntroMovie", -1};
// The twelve missions' movies of one side, then the table's end.
#define MOVIE_TABLE(prefix, label, side)                                                                     \
    {                                                                                                        \
        MOVIE_ROW(prefix, label, 01, side), MOVIE_ROW(prefix, label, 02, side),                              \
            MOVIE_ROW(prefix, label, 03, side), MOVIE_ROW(prefix, label, 04, side),                          \
            MOVIE_ROW(prefix, label, 05, side), MOVIE_ROW(prefix, label, 06, side),                          \
            MOVIE_ROW(prefix, label, 07, side), MOVIE_ROW(prefix, label, 08, side),                          \
            MOVIE_ROW(prefix, label, 09, side), MOVIE_ROW(prefix, label, 10, side),                          \
            MOVIE_ROW(prefix, label, 11, side), MOVIE_ROW(prefix, label, 12, side), {                        \
            nullptr, nullptr, side                                                                           \
        }                                                                                                    \
    }
// Twelve movies and the null row. A movie level is an index into this table, so level 0 lists one
// movie and level 11 lists all twelve.
MovieUnlockableInfo const AlliedMovieList[13] = MOVIE_TABLE("A", "Name:All", 0);
MovieUnlockableInfo const SovietMovieList[13] = MOVIE_TABLE("S", "Name:Sov", 1);
#if TV2_EDITION_QM
} // namespace
// In this edition the arrays above are private to the file, and other code reaches them through
// these three pointers.
MovieUnlockableInfo const* MovieUnlockableInfo::Common = &IntroMovieEntry;
MovieUnlockableInfo const* MovieUnlockableInfo::Allied = AlliedMovieList;
MovieUnlockableInfo const* MovieUnlockableInfo::Soviet = SovietMovieList;
#endif

namespace {

#if TV2_EDITION_QM
MovieUnlockableInfo const* Intro_Table() {
    return MovieUnlockableInfo::Common;
}
MovieUnlockableInfo const* Allied_Table() {
    return MovieUnlockableInfo::Allied;
}
MovieUnlockableInfo const* Soviet_Table() {
    return MovieUnlockableInfo::Soviet;
}
constexpr int MOVIE_LEVEL_MAX = 7;
#else
MovieUnlockableInfo const* Intro_Table() {
    return &IntroMovieEntry;
}
MovieUnlockableInfo const* Allied_Table() {
    return AlliedMovieList;
}
MovieUnlockableInfo const* Soviet_Table() {
    return SovietMovieList;
}
// Index of the twelfth and last movie; a stored level above it is dropped on load.
constexpr int MOVIE_LEVEL_MAX = 11;
#endif

char const* On_Off(bool on) {
    return on ? "ON" : "OFF";
}

// Recordings refuse a volume outside 0..1, so one read or set outside is taken to its bound; a
// text that reads as no number at all is silence.
float Limited(float volume) {
    // NaN fails both comparisons below and would pass through unbounded, and converting it to an
    // integer level is undefined.
    if (std::isnan(volume)) return 0.0f;
    return volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume);
}

// Turns a volume in 0..1 into an integer level, truncating: 0.7 gives 11468 of 16384 and 178 of
// 255. The volume must have been through Limited first.
int Level(float volume, int full) {
    return int(volume * float(full));
}

void Apply_Sound(float volume) {
    if (AudioSoundAttribs != nullptr) AudioLevelSet(&AudioSoundAttribs->volume, Level(volume, AUDIO_FULL));
}

// The voice volume goes to two places on two scales: the speech player takes 0..255, the audio
// attributes 0..16384. Without attributes only the first is set.
void Apply_Voice(float volume) {
    Set_Speech_Volume(Level(volume, SPEECH_FULL));
    if (AudioVoiceAttribs != nullptr) AudioLevelSet(&AudioVoiceAttribs->volume, Level(volume, AUDIO_FULL));
}

void Apply_Score(float volume) {
    if (AudioScoreAttribs != nullptr) AudioLevelSet(&AudioScoreAttribs->volume, Level(volume, AUDIO_FULL));
    Theme.Set_Volume(Level(volume, SPEECH_FULL));
}

int Clamped(int value, int low, int high) {
    return value < low ? low : (value > high ? high : value);
}

// The NetID's 16-bit text hides the two movie levels by complementing every unit but 0xFFFF.
void Complement(WCHAR* text) {
    // 0xFFFF is skipped because its complement is 0, which would end the text early. No other unit
    // becomes 0, so running this twice gives the text back, and both Load_Settings and
    // Save_Settings can use it. The digit 5 (0x0035) becomes 0xFFCA.
    for (; *text != 0; ++text)
        if (*text != 0xFFFF) *text = WCHAR(~*text & 0xFFFF);
}

// The listable movies in the list's row order: the intro, then each side up to its level.
template <class Visit> void For_Each_Listed_Movie(OptionsClass const& options, Visit visit) {
    MovieUnlockableInfo const* intro = Intro_Table();
    if (intro != nullptr && intro->Name != nullptr && intro->Label != nullptr) visit(*intro);
    auto side = [&](MovieUnlockableInfo const* table, int level) {
        if (table == nullptr) return;
        // The loop ends at the level or at the null row, whichever comes first; level -1 lists
        // nothing.
        for (int i = 0; i <= level && table[i].Name != nullptr; ++i)
            if (table[i].Label != nullptr) visit(table[i]);
    };
    // Soviet comes before Allied. Fill_Movie_List and Movie_Entry both number their rows by this
    // walk, so a change of order here changes both together.
    side(Soviet_Table(), options.SovietMovieLevel);
    side(Allied_Table(), options.AlliedMovieLevel);
}

void Log_Volumes(OptionsClass const& options) {
    Debug_Line("SoundVolume = %f\n", double(options.SoundVolume));
    Debug_Line("VoiceVolume = %f\n", double(options.VoiceVolume));
    Debug_Line("ScoreVolume = %f\n", double(options.ScoreVolume));
}

} // namespace

// Most reads pass the field's current value as the default, so a missing key leaves the setting as
// it was. Everything is read first, then bounded, and only then applied, so no raw INI value
// reaches the audio, theme or network code.
void OptionsClass::Load_Settings() {
    HXINIClass& ini = ConfigINI;
    Debug_Line("--------- Loading ORB.INI settings ---------------\n");
    GameSpeed = ini.Get_Int("Options", "GameSpeed", GameSpeed);
    Difficulty = ini.Get_Int("Options", "Difficulty", Difficulty);
#if TV2_EDITION_QM
    CampDifficulty = ini.Get_Int("Options", "CampDifficulty", CampDifficulty);
#endif
    ScrollMethod = ini.Get_Int("Options", "ScrollMethod", ScrollMethod);
    ScrollRate = ini.Get_Int("Options", "ScrollRate", ScrollRate);
    AutoScroll = ini.Get_Bool("Options", "AutoScroll", AutoScroll);
    DetailLevel = ini.Get_Int("Options", "DetailLevel", DetailLevel);
    SidebarCameoText = ini.Get_Bool("Options", "SidebarCameoText", SidebarCameoText);
    UnitActionLines = ini.Get_Bool("Options", "UnitActionLines", UnitActionLines);
    ShowHidden = ini.Get_Bool("Options", "ShowHidden", ShowHidden);
    ToolTips = ini.Get_Bool("Options", "ToolTips", ToolTips);
    ScreenWidth = ini.Get_Int("Video", "ScreenWidth", ScreenWidth);
    ScreenHeight = ini.Get_Int("Video", "ScreenHeight", ScreenHeight);
    StretchMovies = ini.Get_Bool("Video", "StretchMovies", StretchMovies);
    AllowHiResModes = ini.Get_Bool("Video", "AllowHiResModes", AllowHiResModes);
    AllowVRAMSidebar = ini.Get_Bool("Video", "AllowVRAMSidebar", AllowVRAMSidebar);
    Debug_IngameModeChange = ini.Get_Bool("Video", "AllowModeToggle", Debug_IngameModeChange);
    SoundVolume = float(ini.Get_Float("Audio", "SoundVolume", SoundVolume));
    VoiceVolume = float(ini.Get_Float("Audio", "VoiceVolume", VoiceVolume));
    ScoreVolume = float(ini.Get_Float("Audio", "ScoreVolume", ScoreVolume));
    IsScoreRepeat = ini.Get_Bool("Audio", "IsScoreRepeat", IsScoreRepeat);
    IsScoreShuffle = ini.Get_Bool("Audio", "IsScoreShuffle", IsScoreShuffle);
    // Masking keeps the low 16 bits: -1 becomes 65535 and 65536 becomes 0.
    SoundLatency = (unsigned short)(ini.Get_Int("Audio", "SoundLatency", SoundLatency) & 0xFFFF);
    InGameMusic = ini.Get_Bool("Audio", "InGameMusic", InGameMusic);
    Socket = (unsigned short)(ini.Get_Int("Network", "Socket", Socket) & 0xFFFF);
    NetCard = ini.Get_Int("Network", "NetCard", NetCard);
    // The default here is empty rather than the current value, so a missing key clears the
    // network. The last byte is then set to zero so that the text ends inside the buffer whatever
    // was read.
    ini.Get_String("Network", "DestNet", "", DestNet, int(sizeof DestNet));
    DestNet[sizeof DestNet - 1] = '\0';
    // The packet router this machine may start; none ships, so routing is off unless it is set.
    ini.Get_String("Network", "RouterProgram", "", OwnerTalk.RouterProgram,
                   int(sizeof OwnerTalk.RouterProgram));
    OwnerTalk.RouterProgram[sizeof OwnerTalk.RouterProgram - 1] = '\0';

    // Reset before parsing, so that a missing or unreadable NetID unlocks nothing instead of
    // keeping earlier levels.
    SovietMovieLevel = -1;
    AlliedMovieLevel = -1;
    WCHAR netid[NETID_UNITS + 1] = {};
    ini.Get_UnicodeString("Network", "NetID", u"", netid, NETID_UNITS);
    netid[NETID_UNITS] = 0;
    Complement(netid);
    char narrow[NETID_UNITS + 1] = {};
    // The digits are plain ASCII once complemented. Any other unit becomes '?', which stops the
    // number scan below instead of being cut down to some stray digit.
    for (int i = 0; i < NETID_UNITS && netid[i] != 0; ++i) narrow[i] = netid[i] < 0x80 ? char(netid[i]) : '?';
    int first = 0;
    int second = 0;
    // The text holds each level plus one, Soviet first: "3 0" gives Soviet level 2 and Allied
    // level -1. If only one number can be read, the Allied level stays at -1.
    int const numbers = std::sscanf(narrow, "%d %d", &first, &second);
    if (numbers >= 1) SovietMovieLevel = first - 1;
    if (numbers >= 2) AlliedMovieLevel = second - 1;
    // A level out of range is dropped to -1, not pulled to the nearest bound, so a damaged text
    // does not unlock a whole side.
    if (SovietMovieLevel < -1 || SovietMovieLevel > MOVIE_LEVEL_MAX) SovietMovieLevel = -1;
    if (AlliedMovieLevel < -1 || AlliedMovieLevel > MOVIE_LEVEL_MAX) AlliedMovieLevel = -1;

    Difficulty = Clamped(Difficulty, 0, 4);
#if TV2_EDITION_QM
    CampDifficulty = Clamped(CampDifficulty, 0, 2);
#endif
    DetailLevel = Clamped(DetailLevel, 0, 2);
    // Left open for the game's own readers: the speed indexes the delay table, the scroll rate
    // divides, the method picks one of three.
    GameSpeed = Clamped(GameSpeed, 0, 7);
    ScrollRate = Clamped(ScrollRate, 0, 6);
    ScrollMethod = Clamped(ScrollMethod, 0, 2);
    // A size the video modes cannot take is no choice yet.
    if (!(ScreenWidth == -1 && ScreenHeight == -1) && !Is_Video_Size(ScreenWidth, ScreenHeight)) {
        std::fprintf(stderr, "settings: the screen size %d x %d is not a video mode; none is chosen\n",
                     ScreenWidth, ScreenHeight);
        // Both are reset together because the pair -1, -1 is what marks "no mode chosen"; the test
        // above lets that pair through without a message.
        ScreenWidth = ScreenHeight = -1;
    }
    SidebarOnRight = true;
    // The player's wish is kept only where the surfaces allow stretching; the reduced value is
    // also what Save_Settings writes later.
    StretchMovies = StretchMovies && DSurface::AllowStretchBlits;
    // Fixed to true whatever the INI said, as the sidebar's side is above; Save_Settings writes
    // neither.
    AllowHiResModes = true;
    // The volumes are bounded before the three calls below, since Level does no checking of its
    // own.
    for (float* volume : {&SoundVolume, &VoiceVolume, &ScoreVolume}) *volume = Limited(*volume);
    Apply_Sound(SoundVolume);
    Apply_Voice(VoiceVolume);
    Apply_Score(ScoreVolume);
    Theme.IsRepeat = IsScoreRepeat;
    Theme.IsShuffle = IsScoreShuffle;

    Debug_Line("GameSpeed = %d\n", GameSpeed);
    Debug_Line("Difficulty = %d\n", Difficulty);
    Debug_Line("ScrollMethod = %d\n", ScrollMethod);
    Debug_Line("ScrollRate = %d\n", ScrollRate);
    Debug_Line("AutoScroll is %s\n", On_Off(AutoScroll));
    Debug_Line("DetailLevel = %d\n", DetailLevel);
    Debug_Line("SideBar on %s\n", "RIGHT");
    Debug_Line("Sidebar Text is %s\n", On_Off(SidebarCameoText));
    Debug_Line("ActionLines are %s\n", On_Off(UnitActionLines));
    Debug_Line("ShowHidden is %s\n", On_Off(ShowHidden));
    Debug_Line("ToolTips are %s\n", On_Off(ToolTips));
    Debug_Line("Resolution = %d X %d\n", ScreenWidth, ScreenHeight);
    Debug_Line("StretchMovies is %s\n", On_Off(StretchMovies));
    Debug_Line("AllowHiRes is %s\n", On_Off(AllowHiResModes));
    Log_Volumes(*this);
    Debug_Line("ScoreRepeat is %s\n", On_Off(IsScoreRepeat));
    Debug_Line("ScoreShuffle is %s\n", On_Off(IsScoreShuffle));
    Debug_Line("Emulated sound card latency default = %d\n", int(SoundLatency));
    Debug_Line("--------- Complete -------------------------------\n");

    TechnoClass::Set_Action_Lines(UnitActionLines);
    // Comes after the reads because it works from Socket and DestNet.
    Setup_Dest_Net();
}

// Puts the settings into the in-memory INI, then has the global function of the same name write
// the file. AllowHiResModes, AllowVRAMSidebar, AllowModeToggle and RouterProgram are read on load
// but not put back here.
void OptionsClass::Save_Settings() {
    Debug_Line("Saving game settings\n");
    HXINIClass& ini = ConfigINI;
    ini.Put_Int("Options", "GameSpeed", GameSpeed);
    ini.Put_Int("Options", "Difficulty", Difficulty);
#if TV2_EDITION_QM
    ini.Put_Int("Options", "CampDifficulty", CampDifficulty);
#endif
    ini.Put_Int("Options", "ScrollMethod", ScrollMethod);
    ini.Put_Int("Options", "ScrollRate", ScrollRate);
    ini.Put_Bool("Options", "AutoScroll", AutoScroll);
    ini.Put_Int("Options", "DetailLevel", DetailLevel);
    ini.Put_Bool("Options", "SidebarCameoText", SidebarCameoText);
    ini.Put_Bool("Options", "UnitActionLines", UnitActionLines);
    ini.Put_Bool("Options", "ShowHidden", ShowHidden);
    ini.Put_Bool("Options", "ToolTips", ToolTips);
    ini.Put_Int("Video", "ScreenWidth", ScreenWidth);
    ini.Put_Int("Video", "ScreenHeight", ScreenHeight);
    ini.Put_Bool("Video", "StretchMovies", StretchMovies);
    ini.Put_Float("Audio", "SoundVolume", SoundVolume);
    ini.Put_Float("Audio", "VoiceVolume", VoiceVolume);
    ini.Put_Float("Audio", "ScoreVolume", ScoreVolume);
    ini.Put_Bool("Audio", "IsScoreRepeat", IsScoreRepeat);
    ini.Put_Bool("Audio", "IsScoreShuffle", IsScoreShuffle);
    ini.Put_Int("Audio", "SoundLatency", SoundLatency);
    ini.Put_Bool("Audio", "InGameMusic", InGameMusic);
    ini.Put_Int("Network", "Socket", Socket);
    ini.Put_Int("Network", "NetCard", NetCard);
    ini.Put_String("Network", "DestNet", DestNet);
    char narrow[32];
    // The levels are stored one higher so that "nothing unlocked" is 0: Soviet -1 and Allied 4
    // give "0 5". Two ints of up to 11 characters, a space and the terminator fit in 32.
    std::snprintf(narrow, sizeof narrow, "%d %d", SovietMovieLevel + 1, AlliedMovieLevel + 1);
    WCHAR netid[32] = {};
    // The terminator is not copied; the array starts out zeroed, which ends the text for
    // Complement.
    for (int i = 0; narrow[i] != '\0'; ++i) netid[i] = WCHAR((unsigned char)narrow[i]);
    Complement(netid);
    ini.Put_UnicodeString("Network", "NetID", netid);
    // A failed write keeps the old file; the game goes on with its settings in memory.
    if (!::Save_Settings())
        std::fprintf(stderr, "settings: could not write %s: %s\n", SETTINGS_FILE, "the write was refused");
    // Runs even when the write was refused, so a changed socket or network takes effect at once.
    Setup_Dest_Net();
}

// For callers that have written the fields directly. The bounded volumes are stored back, so the
// fields and the levels applied agree afterwards.
void OptionsClass::Set() {
    SoundVolume = Limited(SoundVolume);
    VoiceVolume = Limited(VoiceVolume);
    ScoreVolume = Limited(ScoreVolume);
    Log_Volumes(*this);
    Apply_Sound(SoundVolume);
    Apply_Voice(VoiceVolume);
    Apply_Score(ScoreVolume);
    Theme.IsRepeat = IsScoreRepeat;
    Theme.IsShuffle = IsScoreShuffle;
    TechnoClass::Set_Action_Lines(UnitActionLines);
}

// The level is applied before the beep, so the player hears the new setting. Without loaded rules
// there is no beep to name and the call stays silent.
void OptionsClass::Set_Sound_Volume(float volume, bool play) {
    SoundVolume = Limited(volume);
    Debug_Line("SoundVolume = %f\n", double(SoundVolume));
    Apply_Sound(SoundVolume);
    if (play && Rule != nullptr) VocClass::PlayGlobal(Rule->GenericBeep, 1.0f, 0x2000, nullptr);
}

void OptionsClass::Set_Voice_Volume(float volume, bool play) {
    VoiceVolume = Limited(volume);
    Debug_Line("VoiceVolume = %f\n", double(VoiceVolume));
    Apply_Voice(VoiceVolume);
    // The beep is given the voice volume as its own, so that its loudness follows the slider being
    // moved.
    if (play && Rule != nullptr) VocClass::PlayGlobal(Rule->GenericBeep, VoiceVolume, 0x2000, nullptr);
}

// The flag is unnamed because it is not used: a change of music volume plays no beep.
void OptionsClass::Set_Score_Volume(float volume, bool) {
    ScoreVolume = Limited(volume);
    Debug_Line("ScoreVolume = %f\n", double(ScoreVolume));
    Apply_Score(ScoreVolume);
}

// The setting and the theme player's own flag are written together to keep them in step; nothing
// goes to the file until Save_Settings.
void OptionsClass::Set_Repeat(bool on) {
    IsScoreRepeat = on;
    Debug_Line("ScoreRepeat is %s\n", On_Off(on));
    Theme.IsRepeat = on;
}

void OptionsClass::Set_Shuffle(bool on) {
    IsScoreShuffle = on;
    Debug_Line("ScoreShuffle is %s\n", On_Off(on));
    Theme.IsShuffle = on;
}

// With SoundVolume at 0.5, a volume of 255 gives 127.
int OptionsClass::Normalize_Volume(int volume) const {
    return int(float(volume) * SoundVolume);
}

// The default 0xFFFF selects socket 0x8813. A number below 0x4000 is lifted into the range from
// 0x4000 by setting that bit, so 5 becomes 0x4005. For other values no socket is handed over here.
void OptionsClass::Setup_Dest_Net() {
    if (Socket == 0xFFFF)
        Ipx.Set_Socket(0x8813);
    else if ((Socket & 0xC000) == 0)
        Ipx.Set_Socket((unsigned short)(Socket | 0x4000));
    Parse_Destination_Network(DestNet);
}

// Looks the name up in both sides' tables, ignoring case, and raises that side's level to the
// index found. "A03_F00E" is Allied row 2, so the first three Allied movies become listed. Levels
// are never lowered, and a name in neither table yields -1, which cannot exceed a level.
void OptionsClass::Unlock_Movie(char const* name) {
    if (name == nullptr) return;
    auto index = [name](MovieUnlockableInfo const* table) {
        for (int i = 0; table != nullptr && table[i].Name != nullptr; ++i)
            if (strcasecmp(table[i].Name, name) == 0) return i;
        return -1;
    };
    int const soviet = index(Soviet_Table());
    if (soviet > SovietMovieLevel) SovietMovieLevel = soviet;
    int const allied = index(Allied_Table());
    if (allied > AlliedMovieLevel) AlliedMovieLevel = allied;
}

void OptionsClass::Fill_Movie_List(HWND list) {
    For_Each_Listed_Movie(*this, [list](MovieUnlockableInfo const& entry) {
        LRESULT const row = SendMessageA(list, 1229, 0, LPARAM(StringTable::LoadString(entry.Label)));
        // The item data points into the static tables, which last as long as the program, so the
        // list owns nothing. A row the list refused (-1) gets no data.
        if (row != -1) SendMessageA(list, LB_SETITEMDATA, WPARAM(row), LPARAM(&entry));
    });
}

// Repeats the walk that filled the list and counts the rows. With Soviet level 2 and Allied level
// -1, row 0 is the intro and rows 1 to 3 are Soviet; row 4, like a negative row, gives null.
char const* OptionsClass::Movie_Entry(int row) const {
    char const* found = nullptr;
    int index = 0;
    For_Each_Listed_Movie(*this, [&](MovieUnlockableInfo const& entry) {
        if (index++ == row) found = entry.Name;
    });
    return found;
}
