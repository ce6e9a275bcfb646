// The music player on a generated theme INI and a model of the music stream: the INI's settings,
// the choice of the next theme in order and shuffled for the side and scenario, queueing behind
// a fade, stops, repeats, the waits, the files' lengths, and the saved block.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/hxini.h"
#include "files/straw.h"
#include "foundation/globals.h"
#include "foundation/random.h"
#include "frontend/options.h"
#include "game/init.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "houses/side.h"
#include "mxaudio/audiodsd.h"
#include "mxaudio/streamer.h"
#include "session/session.h"
#include "sound/audio.h"
#include "sound/theme.h"
#include "tests/engine/sound/test_streamer.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/wav_files.h"
#include "winport/core/host.h"
#include "winport/core/paths.h"

namespace theme_test {

using sound_test::Model;

// Every request succeeds at any rate and the callback is dropped, so this host pulls no samples. A
// stream's progress comes from the model alone.
bool Open_Device(int, void (*)(int16_t*, int)) {
    return true;
}

// Five themes: A and B plain, C only from scenario 5, D of side 1, E left out of the rotation;
// X repeats, and is left out too.
char const* const THEME_INI = R"([Themes]
1=A
2=B
3=C
4=D
5=E
6=X
7=a

[A]
Sound=#$AFILE
Name=THEME:A

[B]
Sound=bfile
Repeat=no

[C]
Sound=cfile
Scenario=5

[D]
Sound=dfile
Side=SideOne

[E]
Sound=efile
Normal=no

[X]
Sound=xfile
Normal=no
Repeat=yes
)";

// Theme, Scen, PlayerPtr, Session and Options are globals, so each case gets them rebuilt in SetUp
// and taken down in TearDown. The audio side must be up before Init_Themes, which is expected to
// leave a stream in Theme.Stream. A case then drives three parts in turn: a call on Theme, a
// change of the stream's state through Model(), and Theme.AI(), where the player notices that
// change.
class Themes : public ::testing::Test {
protected:
    // set_host is given an address, so the host is a static member that outlives every case of the
    // suite.
    static void SetUpTestSuite() {
        host.open_audio = Open_Device;
        tv2port::set_host(&host);
    }
    void SetUp() override {
        // The model's plays and streams are keyed by stream pointer. A fresh model keeps a stream
        // that lands on an earlier one's address from inheriting its history. It is switched on
        // before any stream exists.
        Model() = sound_test::StreamerModel{};
        Model().on = true;
        AudioSetUp();
        for (AudioAttribs* a : {&AudioMasterData, &AudioScoreData, &AudioVoiceData, &AudioSoundData,
                                &AudioCompData, &AudioFadeData, &AudioGroupData1, &AudioGroupData2})
            AudioAttribsInit(a);
        // These two pointers are aimed at blocks the loop above has already initialised.
        AudioScoreAttribs = &AudioScoreData;
        AudioFadeAttribs = &AudioFadeData;
        ASSERT_NE(AudioLoadSystem(AudioSystemDSD), nullptr);
        // 22,050 frames a second of two 2-byte samples make 4 bytes a frame and 88,200 bytes a
        // second.
        AudioFormat f{};
        f.kind = 4;
        f.rate = 22050;
        f.channels = 2;
        f.bytesPerSample = 2;
        AudioFormatUpdate(&f);
        AudioMainDevice = AudioOpenDevice(-1, &f);
        ASSERT_NE(AudioMainDevice, nullptr);
        ASSERT_EQ(AudioDeviceCreateChannels(AudioMainDevice, 16), 16);
        ASSERT_EQ(AudioStreamerInit(), 1);
        // With ScoresPresent false, queueing and stopping change nothing, and with ScenarioInit
        // above zero AI starts nothing, so both are put in their open state here.
        ScoresPresent = true;
        Debug_Quiet = false;
        ScenarioInit = 0;
        Session.Type = GAME_NORMAL;
        Options.InGameMusic = true;
        Theme.Volume = 255;
        Theme.IsRepeat = false;
        Theme.IsShuffle = false;
        Theme.Current = Theme.Last = Theme.Pending = THEME_NONE;
        Theme.IsFading = false;
        HXINIClass ini;
        BufferStraw straw(THEME_INI, int(std::strlen(THEME_INI)));
        ini.Load(straw, false);
        // Seven entries give six themes, since "a" matches A. The numbers follow the list: A 0, B
        // 1, C 2, D 3, E 4, X 5.
        ASSERT_EQ(Theme.Init_Themes(ini), 6);
        ASSERT_NE(Theme.Stream, nullptr);
        // No music files are on disk here, so availability is set by hand. Scan would overwrite
        // it.
        for (int i = 0; i < Theme.Themes.Count(); ++i) Theme.Themes[i]->Available = true;
        for (char const* file :
             {"AFILE.WAV", "bfile.WAV", "cfile.WAV", "dfile.WAV", "efile.WAV", "xfile.WAV"})
            Model().files.insert(file);
        // The fixture keeps its own pointer, so TearDown can clear the global Scen first and
        // delete the object afterwards.
        scen = new ScenarioClass;
        Scen = scen;
        Scen->ScenarioNumber = 1;
    }
    void TearDown() override {
        // Themes and their stream go first, while the streamer system they rely on is still up.
        // The model stays on until the device is closed, so calls made on the way down reach it
        // too.
        Theme.Free_Themes();
        EXPECT_EQ(Theme.Stream, nullptr);
        AudioStreamerDeinit();
        AudioCloseDown();
        AudioMainDevice = nullptr;
        Model().on = false;
        ScoresPresent = false;
        Scen = nullptr;
        delete scen;
        // The house was built from player_type, so it is deleted before its type. A case without a
        // player leaves both pointers null.
        if (PlayerPtr != nullptr) delete PlayerPtr;
        PlayerPtr = nullptr;
        delete player_type;
        player_type = nullptr;
        // The side a theme names was made by its reading.
        for (int side = SideClass::From_Name("SideOne"); side >= 0; side = SideClass::From_Name("SideOne"))
            delete Sides[side];
        // A case that ends between switching a mode on and off would otherwise pass it on to the
        // next case.
        tv2port_original_save_mode = 0;
        tv2port_original_write_mode = 0;
    }
    static int Id(char const* name) { return int(Theme.From_Name(name)); }
    static std::vector<std::string> Played() { return Model().Played(Theme.Stream); }
    static bool Playing() { return Model().Of(Theme.Stream).playing; }
    // This changes the model only. Theme reacts at its next AI call.
    static void Ends() { Model().End(Theme.Stream); }
    // Call this at most once in a case, as TearDown deletes a single house and type. The type
    // stays reachable through player_type, so a case can move the player to another side later.
    void Player_Of_Side(int side) {
        player_type = new HouseTypeClass("ThemeLand");
        player_type->Side = side;
        PlayerPtr = new HouseClass(player_type);
    }

    static tv2port::Host host;
    ScenarioClass* scen = nullptr;
    HouseTypeClass* player_type = nullptr;
};
tv2port::Host Themes::host{};

using Names = std::vector<std::string>;

// The settings are read back through the list SetUp loaded. Keys absent from a section show their
// defaults: A has no Normal, Repeat, Side or Scenario key.
TEST_F(Themes, TheIniGivesEachThemeItsSettings) {
    ThemeControl const* a = Theme.Themes[Id("A")];
    EXPECT_STREQ(a->Sound, "AFILE") << "leading '#' and '$' dropped";
    EXPECT_TRUE(a->Normal);
    EXPECT_FALSE(a->Repeat);
    // -1 is the owner of a theme that names no side, so it can play for any player.
    EXPECT_EQ(a->Owner, -1);
    EXPECT_EQ(a->Scenario, 0);
    EXPECT_EQ(Theme.Themes[Id("C")]->Scenario, 5);
    // Only the sign is checked: reading the theme creates SideOne, and its index depends on the
    // sides already present.
    EXPECT_GE(Theme.Themes[Id("D")]->Owner, 0);
    EXPECT_FALSE(Theme.Themes[Id("E")]->Normal);
    EXPECT_TRUE(Theme.Themes[Id("X")]->Repeat);
    EXPECT_EQ(Id("a"), 0) << "names compare ignoring case; \"a\" is A read again";
    EXPECT_STREQ(Theme.Base_Name(-1), "No theme");
    EXPECT_STREQ(Theme.Base_Name(Id("B")), "B");
#if TV2_EDITION_QM
    EXPECT_STREQ(Theme.GetID(-1), "none");
    EXPECT_STREQ(Theme.GetID(6), "none");
#else
    EXPECT_STREQ(Theme.INI_Name(-1), "none");
    EXPECT_FALSE(Theme.IsNormal(Id("E")));
    EXPECT_TRUE(Theme.IsNormal(Id("A")));
    EXPECT_FALSE(Theme.IsNormal(-2));
#endif
    EXPECT_EQ(Theme.From_Name(""), THEME_NONE);
    EXPECT_EQ(Theme.From_Name(nullptr), THEME_NONE);
    // 9 lies outside 0 to 5. The full name is then null while the file name is an empty string, so
    // callers must test the two differently.
    EXPECT_EQ(Theme.Full_Name(9), nullptr);
    EXPECT_STREQ(Theme.Theme_File_Name(Id("B")), "bfile.WAV");
    EXPECT_STREQ(Theme.Theme_File_Name(9), "");
    // -2 (choose the next theme) and -3 (silence) are requests that may be queued, so they count
    // as allowed. -1 and 6, one past the last theme, do not.
    EXPECT_TRUE(Theme.Is_Allowed(-2));
    EXPECT_TRUE(Theme.Is_Allowed(-3));
    EXPECT_FALSE(Theme.Is_Allowed(-1));
    EXPECT_FALSE(Theme.Is_Allowed(6));
}

TEST_F(Themes, InOrderTheChoiceWrapsToTheFirstAllowed) {
    // Allowed in scenario 1 with no player: A and B (C waits for scenario 5, E is not normal).
    EXPECT_EQ(Theme.Next_Song(Id("A")), Id("B"));
    // D names a side but passes, because no player house exists to compare it with.
    EXPECT_EQ(Theme.Next_Song(Id("B")), Id("D")) << "C is passed over";
    // After D come E and X, both Normal=no, so the search runs off the end and starts over at 0.
    EXPECT_EQ(Theme.Next_Song(Id("D")), Id("A")) << "past the last, the first allowed";
    // -1 starts the search at the front of the list.
    EXPECT_EQ(Theme.Next_Song(-1), Id("A"));
    EXPECT_EQ(Theme.Next_Song(Id("X")), Id("X")) << "a repeating theme follows itself";
    for (char const* other : {"A", "D"}) Theme.Themes[Id(other)]->Available = false;
    EXPECT_EQ(Theme.Next_Song(Id("B")), Id("B")) << "only the current theme allowed";
    Theme.Themes[Id("B")]->Available = false;
    // 0 is also A's number, so this result alone does not show that A may play.
    EXPECT_EQ(Theme.Next_Song(Id("B")), 0) << "nothing allowed";
    Theme.IsRepeat = true;
    // The player's repeat setting is looked at before availability: B is still marked unavailable
    // and is returned all the same.
    EXPECT_EQ(Theme.Next_Song(Id("B")), Id("B"));
}

TEST_F(Themes, TheScenarioAndTheSideLimitTheChoice) {
    Scen->ScenarioNumber = 4;
    EXPECT_FALSE(Theme.Is_Allowed(Id("C")));
    // The scenario limit holds in the normal game only. C asks for scenario 5 and passes here in
    // scenario 4.
    Session.Type = GameType(1);
    EXPECT_TRUE(Theme.Is_Allowed(Id("C"))) << "any session type but 0";
    Session.Type = GAME_NORMAL;
    Scen->ScenarioNumber = 5;
    EXPECT_TRUE(Theme.Is_Allowed(Id("C")));
    int const side = Theme.Themes[Id("D")]->Owner;
    EXPECT_TRUE(Theme.Is_Allowed(Id("D"))) << "with no player house the side does not matter";
    // Any number other than D's owner will do, so no second side has to exist.
    Player_Of_Side(side + 1);
    EXPECT_FALSE(Theme.Is_Allowed(Id("D")));
    EXPECT_TRUE(Theme.Is_Allowed(Id("A")));
    // The side is read through the house type at each question, so this change takes effect
    // without a new house.
    player_type->Side = side;
    EXPECT_TRUE(Theme.Is_Allowed(Id("D")));
}

TEST_F(Themes, ShuffledTheThemeJustPlayedNeverFollowsItself) {
    Theme.IsShuffle = true;
    for (unsigned seed : {1u, 7u, 1234u}) {
        // Reseeding makes each run of 40 choices repeatable, so a failure can be traced by the
        // seed and step in its message.
        NonCriticalRandomNumber = Random2Class(seed);
        int theme = Id("A");
        for (int i = 0; i < 40; ++i) {
            // A, B and D are allowed in scenario 1, so each choice falls on one of the two that
            // did not just play.
            int const next = Theme.Next_Song(theme);
            EXPECT_NE(next, theme) << seed << " " << i;
            EXPECT_TRUE(Theme.Is_Allowed(next));
            theme = next;
        }
    }
    EXPECT_EQ(Theme.Next_Song(Id("X")), Id("X")) << "unless it repeats";
    for (int i = 0; i < Theme.Themes.Count(); ++i) Theme.Themes[i]->Available = false;
    EXPECT_EQ(Theme.Next_Song(Id("B")), 0) << "nothing allowed: theme 0";
}

TEST_F(Themes, QueueingFadesThePresentThemeAndTheNextFollows) {
    int const a = Id("A"), b = Id("B");
    EXPECT_EQ(Theme.Play_Song(a), a);
    EXPECT_EQ(Played(), (Names{"AFILE.WAV"}));
    EXPECT_EQ(Theme.Last, a);
    // A is already Theme.Last, so there is nothing to fade towards.
    Theme.Queue_Song(a);
    EXPECT_FALSE(Theme.IsFading) << "the last theme only becomes pending";
    EXPECT_EQ(Theme.Pending, a);
    Theme.Queue_Song(b);
    EXPECT_TRUE(Theme.IsFading);
    Theme.AI();
    EXPECT_EQ(Played().size(), 1u) << "the fade goes on";
    // This ends the stream only because a fade is running. On a stream that is not fading the
    // model ignores it.
    Model().Fade_Done(Theme.Stream);
    Theme.AI();
    EXPECT_EQ(Played(), (Names{"AFILE.WAV", "bfile.WAV"}));
    // A theme that does not repeat leaves -2 pending once it starts, which is how the music keeps
    // going by itself.
    EXPECT_EQ(Theme.Pending, -2);
    EXPECT_FALSE(Theme.IsFading);
    // -2 does not fade: B plays to its end, then the next choice follows.
    Theme.Queue_Song(-2);
    EXPECT_FALSE(Theme.IsFading);
    Theme.AI();
    EXPECT_EQ(Played().size(), 2u);
    Ends();
    Theme.AI();
    EXPECT_EQ(Played().back(), "dfile.WAV");
    // -1: nothing follows.
    Theme.Queue_Song(-1);
    Ends();
    Theme.AI();
    EXPECT_EQ(Played().size(), 3u);
    // Current still names D after its stream has ended, so it does not tell whether music is
    // heard.
    EXPECT_EQ(Theme.Current, Id("D"));
}

TEST_F(Themes, QueueingSilenceFadesOutAndNothingFollows) {
    int const b = Id("B");
    Theme.Play_Song(b);
    // Unlike Stop, queued silence leaves Current and Last in place once the fade is over.
    Theme.Queue_Song(-3);
    EXPECT_TRUE(Theme.IsFading);
    Model().Fade_Done(Theme.Stream);
    Theme.AI();
    EXPECT_FALSE(Theme.Still_Playing());
    EXPECT_EQ(Theme.Current, b);
    EXPECT_EQ(Theme.Last, b);
    // A second call shows that the ended stream is not taken as a cue to choose another theme.
    Theme.AI();
    EXPECT_EQ(Played().size(), 1u);
}

TEST_F(Themes, StoppingForgetsTheLastTheme) {
    for (bool fade : {true, false}) {
        SCOPED_TRACE(fade);
        Theme.Play_Song(Id("A"));
        Theme.Stop(fade);
        EXPECT_EQ(Model().Of(Theme.Stream).fading, fade);
        EXPECT_EQ(Playing(), fade) << "a fade plays out, a cut stops at once";
        // The themes are forgotten at once, even on the pass where the stream is still fading.
        EXPECT_EQ(Theme.Current, THEME_NONE);
        EXPECT_EQ(Theme.Last, THEME_NONE);
        EXPECT_EQ(Theme.Pending, THEME_NONE);
        // Does nothing on the second pass, where the cut has already ended the stream.
        Model().Fade_Done(Theme.Stream);
        // Plays add up over both passes, so the count is taken again on each.
        size_t const plays = Played().size();
        Theme.AI();
        EXPECT_EQ(Played().size(), plays) << "nothing follows";
    }
}

TEST_F(Themes, PlayingThePlayingThemeDoesNotRestartIt) {
    int const a = Id("A");
    Theme.Play_Song(a);
    Theme.Queue_Song(Id("B"));
    // Asking for the playing theme reports success but does not cancel the fade towards B.
    EXPECT_EQ(Theme.Play_Song(a), a);
    EXPECT_EQ(Played().size(), 1u);
    EXPECT_TRUE(Model().Of(Theme.Stream).fading) << "the fade goes on";
    Theme.Play_Song(Id("B"));
    EXPECT_EQ(Played(), (Names{"AFILE.WAV", "bfile.WAV"}));
    EXPECT_EQ(Theme.Pending, THEME_NONE) << "stopping A first left nothing to follow";
}

TEST_F(Themes, ARepeatingThemeStartsAgainAtItsEnd) {
    int const x = Id("X");
    Theme.Play_Song(x);
    // A repeating theme queues itself as it starts, so its end needs no special case in AI.
    EXPECT_EQ(Theme.Pending, x);
    Ends();
    Theme.AI();
    EXPECT_EQ(Played(), (Names{"xfile.WAV", "xfile.WAV"}));
    // B has Repeat=no, so the second bfile.WAV comes from the player's setting. The four plays are
    // X, X, B, B.
    Theme.IsRepeat = true;
    Theme.Play_Song(Id("B"));
    Ends();
    Theme.AI();
    EXPECT_EQ(Played().back(), "bfile.WAV");
    EXPECT_EQ(Played().size(), 4u);
}

TEST_F(Themes, NothingStartsWhileAScenarioLoadsOrAtVolumeZero) {
    Theme.Queue_Song(Id("B"));
    // ScenarioInit is a counter, so it is raised and lowered, not set.
    ++ScenarioInit;
    Theme.AI();
    EXPECT_TRUE(Played().empty());
    --ScenarioInit;
    Theme.AI();
    EXPECT_EQ(Played(), (Names{"bfile.WAV"}));
    Theme.Stop(false);
    Theme.Set_Volume(0);
    EXPECT_EQ(Theme.Play_Song(Id("A")), THEME_NONE);
    // THEME_NONE reports that nothing started, but the request is kept and AI starts it once the
    // volume is up.
    EXPECT_EQ(Theme.Pending, Id("A")) << "it waits pending";
    Theme.AI();
    EXPECT_EQ(Played().size(), 1u);
    // 300 is clamped to 255, the top of the range.
    Theme.Set_Volume(300);
    EXPECT_EQ(Theme.Volume, 255);
    Theme.AI();
    EXPECT_EQ(Played().back(), "AFILE.WAV");
    // Without the scores nothing is allowed to change.
    ScoresPresent = false;
    Theme.Queue_Song(Id("B"));
    Theme.Stop(false);
    // Had Stop taken effect, Current would be THEME_NONE.
    EXPECT_EQ(Theme.Current, Id("A"));
}

TEST_F(Themes, ScanFindsTheFilesAndTheirLengths) {
    tv2test::GameTree tree;
    // 1,000,000 bytes at 88,200 a second last 11.337 seconds, and Track_Length cuts that to 11.
    std::vector<uint8_t> data(1'000'000, 0);
    std::vector<uint8_t> const wav =
        tv2test::wav_file({{"fmt ", tv2test::wav_format_record(1, 2, 22050, 4, 16, 16)}, {"data", data}});
    tree.data_file("AFILE.WAV", std::string(wav.begin(), wav.end()));
    // Listings read before the file was written would not show it to the scan.
    tv2port::paths_testing::forget_listings();
    Theme.Scan();
    EXPECT_TRUE(Theme.Themes[Id("A")]->Available);
    EXPECT_EQ(Theme.Track_Length(Id("A")), 11) << "11,337 ms";
    // bfile.WAV is in the model's list of names, so this result comes from the files on disk.
    EXPECT_FALSE(Theme.Themes[Id("B")]->Available) << "a missing file";
    EXPECT_EQ(Theme.Track_Length(Id("B")), 0);
    EXPECT_EQ(Theme.Track_Length(-1), 0);
}

TEST_F(Themes, TheSavedBlockHoldsTheLastAndPendingThemes) {
    Theme.Play_Song(Id("B"));
    Theme.Queue_Song(Id("D"));
    tv2test::MemoryStream stream;
    EXPECT_EQ(Theme.Save(&stream), S_OK);
    // Two 32-bit little-endian numbers: Last is 1 (B), still the theme being faded out, and
    // Pending is 3 (D).
    EXPECT_EQ(stream.bytes(), (std::vector<unsigned char>{1, 0, 0, 0, 3, 0, 0, 0}));
    // Stopping clears both themes, so what the load shows can only come from the stream.
    Theme.Stop(false);
    stream.rewind();
    EXPECT_EQ(Theme.Load(&stream), S_OK);
    EXPECT_EQ(Theme.Current, Id("B"));
    EXPECT_EQ(Played(), (Names{"bfile.WAV", "bfile.WAV"})) << "the last theme from its start";
    EXPECT_EQ(Theme.Pending, Id("D"));
    // Loading plays the last theme and then queues the pending one, so B starts and begins to fade
    // at once.
    EXPECT_TRUE(Theme.IsFading);

    // In-game music off: read and nothing changed.
    Options.InGameMusic = false;
    stream.rewind();
    EXPECT_EQ(Theme.Load(&stream), S_OK);
    // All 8 bytes are consumed even with music off, which keeps whatever follows in a save
    // aligned.
    EXPECT_EQ(stream.position(), 8u);
    EXPECT_EQ(Played().size(), 2u);
    Options.InGameMusic = true;

    // One already playing goes on; a number below the special ones loads as none.
    Model().Fade_Done(Theme.Stream);
    Theme.AI();
    ASSERT_EQ(Theme.Current, Id("D"));
    // D is playing, so it is not started again. -100 is below -3, the lowest special number, and
    // becomes THEME_NONE.
    int32_t const words[2] = {Id("D"), -100};
    std::vector<unsigned char> bytes(8);
    std::memcpy(bytes.data(), words, 8);
    tv2test::MemoryStream saved(bytes);
    EXPECT_EQ(Theme.Load(&saved), S_OK);
    EXPECT_EQ(Played().size(), 3u);
    EXPECT_EQ(Theme.Pending, THEME_NONE);

    // A short block is a failure and changes nothing.
    tv2test::MemoryStream cut(std::vector<unsigned char>{2, 0, 0, 0});
    EXPECT_NE(Theme.Load(&cut), S_OK);
    EXPECT_EQ(Played().size(), 3u);

    // The Windows layout carries the same two numbers.
    tv2test::MemoryStream out;
    // Holds back what the calls print. Each capture must be closed by GetCapturedStderr before
    // another begins.
    testing::internal::CaptureStderr();
    tv2port_original_write_mode = 1;
    EXPECT_EQ(Theme.Save(&out), S_OK);
    tv2port_original_write_mode = 0;
    out.rewind();
    tv2port_original_save_mode = 1;
    EXPECT_EQ(Theme.Load(&out), S_OK);
    tv2port_original_save_mode = 0;
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.bytes().size(), 8u);
}

} // namespace theme_test
