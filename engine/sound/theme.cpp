// The music player: themes from the theme INI played on the music stream, faded, repeated and
// chosen in order or shuffled among those the side and scenario allow.
#include "sound/theme.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "enhancements/enhance.h"
#include "files/hxfile.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "foundation/random.h"
#include "frontend/options.h"
#include "game/init.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "mxaudio/audio.h"
#include "mxaudio/audlib.h"
#include "mxaudio/audwave.h"
#include "mxaudio/streamer.h"
#include "session/session.h"
#include "sound/audio.h"
#include "winport/crt/crt_files.h"
#if !TV2_EDITION_QM
#include "winport/native/debug_output.h"
#endif

namespace {

constexpr int MUSIC_RING = 20000;

// Only the base edition writes the player's debug lines.
template <class... A> void Theme_Debug([[maybe_unused]] char const* format, [[maybe_unused]] A... args) {
#if !TV2_EDITION_QM
    DebugString(format, args...);
#endif
}

char FileName[260];

} // namespace

ThemeControl::ThemeControl()
    : Name{}, Sound{}, FullName{}, Scenario(0), Duration(0.0f), Normal(true), Repeat(false), Available(false),
      Owner(-1) {}

bool ThemeControl::Fill_In(HXINIClass const& ini) {
#if TV2_EDITION_QM
    ini.Reset();
#endif
    if (ini.Find_Section(Name) == nullptr) return false;
    char sound[256];
    ini.Get_String(Name, "Sound", Sound, sound, sizeof sound);
    char const* from = sound;
    while (*from == '#' || *from == '$') ++from;
    std::memmove(Sound, from, std::strlen(from) + 1);
    Scenario = ini.Get_Int(Name, "Scenario", Scenario);
    Normal = ini.Get_Bool(Name, "Normal", Normal);
    Repeat = ini.Get_Bool(Name, "Repeat", Repeat);
    Owner = ini.Get_Side(Name, "Side", Owner);
    if (Normal) ini.ReadStringtableEntry(Name, "Name", FullName, 64);
    return true;
}

ThemeClass::ThemeClass() {
    Themes.Set_Growth_Step(10);
}

ThemeClass::~ThemeClass() {
    for (int i = 0; i < Themes.Count(); ++i) delete Themes[i];
    Themes.Clear();
}

bool ThemeClass::Music_Allowed() {
    return ScoresPresent && AudioDeviceAvailable() && !Debug_Quiet;
}

void ThemeClass::End_Finished_Fade() const {
    if (Stream != nullptr && IsFading && !AudioStreamerIsFading(Stream)) {
        AudioStreamerStop(Stream);
        IsFading = false;
    }
}

bool ThemeClass::Repeats(int theme) const {
    if (IsRepeat) return true;
    return theme >= 0 && theme < Themes.Count() && Themes[theme]->Repeat;
}

int ThemeClass::Init_Themes(HXINIClass const& ini) {
    static char const SECTION[] = "Themes";
    int const count = ini.Entry_Count(SECTION);
    for (int i = 0; i < count; ++i) {
        char const* const key = ini.Get_Entry(SECTION, i);
        if (key == nullptr) continue;
        char value[32];
        ini.Get_String(SECTION, key, "", value, sizeof value);
        if (value[0] == '\0') continue;
        ThemeType const known = From_Name(value);
        ThemeControl* control = known == THEME_NONE ? nullptr : Themes[known];
        if (control == nullptr) {
            control = new ThemeControl;
            std::strcpy(control->Name, value);
            Themes.Add(control);
        }
        control->Fill_In(ini);
    }
    if (Stream == nullptr && AudioGetDevice() != nullptr) {
        Stream = AudioStreamerCreate(AudioGetDevice(), MUSIC_RING);
        if (Stream != nullptr) {
            AudioStreamerSetName(Stream, "Music Stream");
            AudioStreamerSetAttribs(Stream, AudioScoreAttribs);
            AudioStreamerSetFadeAttribs(Stream, AudioFadeAttribs);
        }
    }
    return Themes.Count();
}

void ThemeClass::Free_Themes() {
    while (Themes.Count() > 0) {
        ThemeControl* const control = Themes[0];
        Themes.Delete_Index(0);
        delete control;
    }
    if (Stream != nullptr) {
        AudioStreamerFadeOut(Stream);
        // A harness run waits on no wall clock of the game's: its music stops without the second
        // of the fade, which the wait spent polling the clock.
        if (!RB_Uncapped()) AudioStreamerWaitForFade(Stream);
        AudioStreamerStop(Stream);
        AudioStreamerDestroy(Stream);
        Stream = nullptr;
    }
}

void ThemeClass::Scan() {
    if (!Music_Allowed()) return;
    for (int i = 0; i < Themes.Count(); ++i) {
        ThemeControl* const control = Themes[i];
        char path[260];
        _makepath(path, nullptr, nullptr, control->Sound, ".WAV");
        HXFileClass file(path);
        control->Available = file.Is_Available() != 0;
        if (!control->Available || !file.Open(READ)) continue;
        AudioFormat format{};
        int size = 0;
        if (AudioFormatReadWaveFile(&file, &format, &size))
            control->Duration = float(AudioFormatTime(&format, size) / 1000);
        file.Close();
    }
}

ThemeType ThemeClass::From_Name(char const* name) const {
    if (name == nullptr || name[0] == '\0') return THEME_NONE;
    for (int i = 0; i < Themes.Count(); ++i)
        if (strcasecmp(Themes[i]->Name, name) == 0) return ThemeType(i);
    return THEME_NONE;
}

char const* ThemeClass::Base_Name(int theme) const {
    if (unsigned(theme) >= unsigned(Themes.Count())) return "No theme";
    return Themes[theme]->Name;
}

#if TV2_EDITION_QM
char const* ThemeClass::GetID(int theme) const {
#else
char const* ThemeClass::INI_Name(int theme) const {
#endif
    if (theme < 0 || theme >= Themes.Count()) return "none";
    return Themes[theme]->Name;
}

#if !TV2_EDITION_QM
bool ThemeClass::IsNormal(int theme) const {
    if (theme < 0 || theme >= Themes.Count()) return false;
    return Themes[theme]->Normal;
}
#endif

WCHAR const* ThemeClass::Full_Name(int theme) const {
    if (theme < 0 || theme >= Themes.Count()) return nullptr;
    return Themes[theme]->FullName;
}

int ThemeClass::Track_Length(int theme) const {
    if (theme < 0 || theme >= Themes.Count()) return 0;
    return int(Themes[theme]->Duration);
}

char const* ThemeClass::Theme_File_Name(int theme) const {
    FileName[0] = '\0';
    if (theme >= 0 && theme < Themes.Count())
        _makepath(FileName, nullptr, nullptr, Themes[theme]->Sound, ".WAV");
    return FileName;
}

bool ThemeClass::Is_Allowed(int theme) const {
    if (theme == -2 || theme == -3) return true;
    if (unsigned(theme) >= unsigned(Themes.Count())) return false;
    ThemeControl const* const control = Themes[theme];
    if (!control->Available || !control->Normal) return false;
    if (PlayerPtr != nullptr && control->Owner != -1) {
        int const side = PlayerPtr->Class != nullptr ? PlayerPtr->Class->Side : -1;
        if (side != control->Owner) return false;
    }
    int const scenario = Scen != nullptr ? Scen->ScenarioNumber : 0;
    return Session.Type != GAME_NORMAL || scenario >= control->Scenario;
}

int ThemeClass::Next_Song(int theme) const {
    if (theme >= 0 && Repeats(theme)) return theme;
    int const count = Themes.Count();
    if (IsShuffle) {
        int pick = NonCriticalRandomNumber(0, count - 1);
        for (int tested = 0; tested < 999; ++tested) {
            if (pick != theme && Is_Allowed(pick)) return pick;
            pick = NonCriticalRandomNumber(0, count - 1);
        }
        return 0;
    }
    if (count == 0) return 0;
    int at = theme + 1;
    for (int tested = 0; tested < count; ++tested, ++at) {
        if (at >= count || at < 0) at = 0;
        if (Is_Allowed(at)) return at;
    }
    return 0;
}

int ThemeClass::Play_Song(int theme) {
    if (!Music_Allowed()) return Current;
    if (Stream != nullptr) {
        End_Finished_Fade();
        if (AudioStreamerIsPlaying(Stream) && theme == Last) return Current;
    }
    if (Current != THEME_NONE) {
        Theme_Debug("Theme::Stop(%d)\n", Last);
        if (Stream != nullptr) AudioStreamerStop(Stream);
        Current = Last = Pending = THEME_NONE;
    }
    IsFading = false;
    if (theme == -1 || theme == -3) return Current;
    if (theme >= 0 && Volume >= 1) {
        Last = theme;
        if (Stream != nullptr) {
            AudioStreamerPlayWAV(Stream, Theme_File_Name(theme), 1);
            Current = theme;
        } else {
            Current = THEME_NONE;
        }
        Theme_Debug("Theme::PlaySong(%d) - %s\n", Last, Repeats(theme) ? "Repeating" : "Playing");
        if (!Repeats(theme)) return Current;
    }
    Pending = theme;
    return Current;
}

void ThemeClass::Queue_Song(int theme) {
    if (!Music_Allowed()) return;
    Pending = theme;
    if (theme == -1 || theme == -2 || theme == Last) return;
    Theme_Debug("Theme::QueueSong(%d)\n", theme);
    if (Stream != nullptr) {
        End_Finished_Fade();
        if (AudioStreamerIsPlaying(Stream)) Fade_Stream();
    }
}

void ThemeClass::Stop(bool fade) {
    if (!Music_Allowed() || Current == THEME_NONE) return;
    bool faded = false;
    if (fade && Stream != nullptr) {
        End_Finished_Fade();
        if (AudioStreamerIsPlaying(Stream)) {
            Theme_Debug("Theme::Stop(%d) - Fading\n", Last);
            Fade_Stream();
            faded = true;
        }
    }
    if (!faded) {
        Theme_Debug("Theme::Stop(%d)\n", Last);
        if (Stream != nullptr) AudioStreamerStop(Stream);
    }
    Current = Last = Pending = THEME_NONE;
}

void ThemeClass::Suspend() {
    if (!Music_Allowed() || Current == THEME_NONE) return;
    Theme_Debug("Theme::Suspend(%d)\n", Last);
    if (Stream != nullptr) AudioStreamerStop(Stream);
    Pending = Last;
    Current = Last = THEME_NONE;
}

bool ThemeClass::Still_Playing() const {
    if (Stream == nullptr) return false;
    End_Finished_Fade();
    return AudioStreamerIsPlaying(Stream) != 0;
}

void ThemeClass::Fade_Stream() {
    if (Stream == nullptr) return;
    AudioStreamerFadeOut(Stream);
    IsFading = true;
}

void ThemeClass::AI() {
    if (!AudioDeviceAvailable() || Debug_Quiet || !ScoresPresent || Volume < 1) return;
    if (Stream != nullptr) {
        End_Finished_Fade();
        if (AudioStreamerIsPlaying(Stream)) return;
    }
    if (Pending == -1 || Pending == -3 || ScenarioInit) return;
    if (Pending == -2) {
        Pending = Next_Song(Last);
        Theme_Debug("Theme::AI(Next song = %d)\n", Pending);
    }
    Play_Song(Pending);
    Pending = -2;
}

void ThemeClass::Set_Volume(int volume) {
    Volume = volume < 255 ? volume : 255;
}

HRESULT ThemeClass::Save(IStream* stream) {
    ThemeType const last = ThemeType(Last);
    HRESULT result = tv2port::typed_write(stream, &last, sizeof last, nullptr);
    if (FAILED(result)) return result;
    ThemeType const pending = ThemeType(Pending);
    return tv2port::typed_write(stream, &pending, sizeof pending, nullptr);
}

HRESULT ThemeClass::Load(IStream* stream) {
#if TV2_EDITION_QM
    using Read = int;
#else
    using Read = ThemeType;
#endif
    Read numbers[2] = {};
    HRESULT result = S_OK;
    for (Read& number : numbers) {
        ULONG got = 0;
        result = tv2port::typed_read(stream, &number, sizeof number, &got);
        if (FAILED(result)) return result;
        if (got != sizeof number) return result == S_OK ? E_FAIL : result;
    }
    if (!Options.InGameMusic) return result;
    // A number below the special ones names nothing: it loads as no theme.
    int const last = int(numbers[0]) < -3 ? THEME_NONE : int(numbers[0]);
    int const pending = int(numbers[1]) < -3 ? THEME_NONE : int(numbers[1]);
    Play_Song(last);
    Queue_Song(pending);
    return result;
}
