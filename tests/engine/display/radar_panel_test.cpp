// The radar panel's life: its layout on the demo's screens and both sides, the opening and closing
// states on the frame clock, the frame buttons' keys, the incoming transmission and the in-game
// movie, the names page and the diplomacy dialog's procedure on a recording dialog.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "display/mouse.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/options.h"
#include "frontend/winstub.h"
#include "gadgets/tooltip.h"
#include "gadgets/ui.h"
#include "game/logic.h"
#include "game/scenario.h"
#include "game/startup.h"
#include "game/vanquel.h"
#include "graphics/scheme.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "lobby/multiplayer.h"
#include "movies/movie.h"
#include "rules/rules.h"
#include "session/session.h"
#include "sound/voc.h"
#include "sound/vox.h"
#include "tests/fixtures/game_sound.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/dialog_fixtures.h"
#include "winport/core/hold.h"

namespace display_radar_panel_test {

// What the wrapped calls of the panel were asked, in order.
struct Calls {
    // The wrappers add plain strings: "speech" with its index, type and priority, "ally" with the
    // house number, or the bare words "fade", "hold" and "release". Tests compare these entries
    // exactly, so a changed format breaks them.
    std::vector<std::string> log;
    // AudioStreamerAllFaded answers no this many times first.
    int fading = 0;
    // While false, each wrapper forwards to the real function. Panel::SetUp turns it on and
    // TearDown off again, so tests without the fixture keep the real behaviour.
    bool recording = false;
};
// The record is built on first use, so a wrapped call that comes early during start-up still finds
// it constructed.
Calls& Recorded() {
    static Calls calls;
    return calls;
}

} // namespace display_radar_panel_test

using display_radar_panel_test::Recorded;

#if TV2_EDITION_QM
extern "C" void __real__ZN8VoxClass9PlayIndexEiii(int, int, int);
// The linker's --wrap convention: calls to the mangled name from other object files land in
// __wrap_, and __real_ reaches the function itself. The mangled name encodes three int parameters,
// so a changed signature needs a new name here as well. extern "C" keeps the compiler from
// mangling it a second time.
extern "C" void __wrap__ZN8VoxClass9PlayIndexEiii(int index, int type, int priority) {
    if (Recorded().recording) {
        Recorded().log.push_back("speech " + std::to_string(index) + " " + std::to_string(type) + " " +
                                 std::to_string(priority));
        return;
    }
    __real__ZN8VoxClass9PlayIndexEiii(index, type, priority);
}
#else
extern "C" void __real__Z12Queue_Speechiii(int, int, int);
// The other edition queues speech through a free function. The logged text has the same form as
// above, so one expected string such as "speech 7 0 3" serves both editions.
extern "C" void __wrap__Z12Queue_Speechiii(int index, int type, int priority) {
    if (Recorded().recording) {
        Recorded().log.push_back("speech " + std::to_string(index) + " " + std::to_string(type) + " " +
                                 std::to_string(priority));
        return;
    }
    __real__Z12Queue_Speechiii(index, type, priority);
}
#endif
extern "C" void __real__Z30AudioStreamerFadeOutAllStreamsv();
extern "C" void __wrap__Z30AudioStreamerFadeOutAllStreamsv() {
    if (Recorded().recording) {
        Recorded().log.push_back("fade");
        return;
    }
    __real__Z30AudioStreamerFadeOutAllStreamsv();
}
extern "C" int __real__Z21AudioStreamerAllFadedv();
// With fading at 2 the answers are 0, 0 and then 1 for good. The query is not logged, so it can be
// polled repeatedly without disturbing the order of the entries.
extern "C" int __wrap__Z21AudioStreamerAllFadedv() {
    if (!Recorded().recording) return __real__Z21AudioStreamerAllFadedv();
    if (Recorded().fading > 0) {
        --Recorded().fading;
        return 0;
    }
    return 1;
}
extern "C" void __real__Z13Hold_Scenarioi(int);
// The number of seconds is left out of the log; tests see only that a hold was asked for and when.
extern "C" void __wrap__Z13Hold_Scenarioi(int seconds) {
    if (Recorded().recording) {
        Recorded().log.push_back("hold");
        return;
    }
    __real__Z13Hold_Scenarioi(seconds);
}
extern "C" void __real__Z16Release_Scenariov();
extern "C" void __wrap__Z16Release_Scenariov() {
    if (Recorded().recording) {
        Recorded().log.push_back("release");
        return;
    }
    __real__Z16Release_Scenariov();
}
extern "C" void __real__Z15Send_Ally_Eventi(int);
extern "C" void __wrap__Z15Send_Ally_Eventi(int house) {
    if (Recorded().recording) {
        Recorded().log.push_back("ally " + std::to_string(house));
        return;
    }
    __real__Z15Send_Ally_Eventi(house);
}

namespace display_radar_panel_test {

// Arbitrary ids that differ from one another, so a played sound can be traced back to the rule
// that named it. VOICE goes into Map.IncomingVoice and comes back as the 7 in the logged speech.
enum { RADAR_ON = 51, RADAR_OFF = 52, MOVIE_ON = 53, MOVIE_OFF = 54, VOICE = 7 };

// Copies unit by unit into a string that can be compared with u"" literals. A null pointer gives
// an empty string, just like an empty text.
std::u16string Text(WCHAR const* text) {
    std::u16string out;
    for (; text != nullptr && *text != 0; ++text) out += char16_t(*text);
    return out;
}

// The sounds the panel played, by the names the test gave them.
std::vector<std::string> Sounds() {
    std::vector<std::string> names;
    for (int i = 0; i < tv2test::HeardSounds.Count(); ++i) {
        switch (tv2test::HeardSounds[i].Sound) {
        case RADAR_ON:
            names.push_back("RadarOn");
            break;
        case RADAR_OFF:
            names.push_back("RadarOff");
            break;
        case MOVIE_ON:
            names.push_back("MovieOn");
            break;
        case MOVIE_OFF:
            names.push_back("MovieOff");
            break;
        // A sound the table does not know is kept under its number, so an unexpected one makes the
        // comparison fail and shows which it was.
        default:
            names.push_back(std::to_string(tv2test::HeardSounds[i].Sound));
            break;
        }
    }
    return names;
}

// A movie of a few frames that draws one each step; it ends on the step after its last frame.
struct RecordingMovie : MovieHandle {
    explicit RecordingMovie(int frames, bool hold = false) : Left(frames) { HoldGame = hold; }
    bool AdvanceFrame() override {
        // RecordingMovie(3) answers true three times and sets Finished on the fourth call. A
        // caller therefore needs one step more than there are frames before the movie counts as
        // ended.
        if (Left == 0) {
            Finished = true;
            return false;
        }
        --Left;
        ++Drawn;
        return true;
    }
    bool Waiting() override { return false; }
    void Pause(bool) override {}
    void Stop() override {}
    // True once AdvanceFrame has found nothing left to draw, and false until then, even straight
    // after the last frame was drawn.
    bool FramesLeft() override { return Finished; }
    void SetPosition(int, int) override {}
    void SeekToFrame(int) override {}
    void InitSubtitles(void (*)(void*)) override {}
    int Timing() override { return 66; }
    void Blit() override {}
    int Left;
    bool Finished = false;
    // Shared by all movies, so a test can read the count after a movie has left the queue. SetUp
    // sets it back to zero.
    static inline int Drawn = 0;
};

// A game in play with the panel closed, on the frame clock: one advance is one system tick.
struct Panel : RulesWorld {
    void SetUp() override {
        // The base comes first because the lines below write into Rule.
        RulesWorld::SetUp();
        tv2port::frame_clock(tv2port::frame_clock_kind::start);
        Scen = new ScenarioClass;
        // These globals outlive the test, so their values are kept here and put back in TearDown.
        saved_tactical = TacticalRect;
        saved_width = SidebarWidth;
        saved_right = Options.SidebarOnRight;
        Options.SidebarOnRight = true;
        SidebarWidth = 168;
        Session.Type = GAME_NORMAL;
        Session.GameMode = nullptr;
        MuteSWLaunches = 0;
        SpecialDialog = 0;
        Rule->RadarOn = RADAR_ON;
        Rule->RadarOff = RADAR_OFF;
        Rule->MovieOn = MOVIE_ON;
        Rule->MovieOff = MOVIE_OFF;
        // Two different rates, neither of them the 0 set below, let a test tell from
        // Detail::MinFrameRate which rule was applied last.
        Rule->DetailMinFrameRateMovie = 7;
        Rule->DetailMinFrameRateNormal = 13;
        Detail::MinFrameRate = 0;
        tv2test::HeardSounds.Clear();
        house_type = new HouseTypeClass("PanelOwn");
        PlayerPtr = new HouseClass(house_type);
        // Map is a global shared by all tests, so its panel fields are set by hand to closed, mode
        // 0, rather than by calls that could play sounds or start the animation.
        Map.ActivationState = 0;
        Map.Mode = 0;
        Map.ReturnMode = 0;
        Map.AnimFrame = 0;
        Map.IsRadarExisting = false;
        Map.IsScenarioHeld = false;
        Map.IsMovieFrame = false;
        Map.TransmissionStep = 0;
        Map.IncomingVoice = VOICE;
        Map.AnimTimer = 0;
        // A fresh Calls has recording off, so it must be switched on after this assignment. The
        // house and type above were created while the wrappers still forwarded.
        Recorded() = Calls();
        Recorded().recording = true;
        Resume_Game_Audio();
        RecordingMovie::Drawn = 0;
    }
    void TearDown() override {
        // Recording ends first, so whatever the clean-up below calls reaches the real functions
        // again.
        Recorded() = Calls();
        Stop_Ingame_Movie();
        while (Houses.Count() > 0) delete Houses[Houses.Count() - 1];
        // PlayerPtr pointed at one of the houses just deleted, so it is cleared rather than
        // deleted. The loop above relies on a house leaving Houses when it is destroyed.
        PlayerPtr = nullptr;
        delete ToolTips;
        ToolTips = nullptr;
        Map.ActivationState = 0;
        Map.Mode = 0;
        Map.ReturnMode = 0;
        Map.AnimFrame = 0;
        Map.IsRadarExisting = false;
        // The frame buttons are static members of RadarClass, so the list is dropped without
        // deleting anything in it.
        Map.Buttons = nullptr;
        TacticalRect = saved_tactical;
        SidebarWidth = saved_width;
        Options.SidebarOnRight = saved_right;
        Session.Type = GAME_NORMAL;
        Session.GameMode = nullptr;
        MuteSWLaunches = 0;
        SpecialDialog = 0;
        tv2test::HeardSounds.Clear();
        delete Scen;
        Scen = nullptr;
        tv2port::frame_clock(tv2port::frame_clock_kind::stop);
        RulesWorld::TearDown();
    }
    // One system tick passes and a frame is drawn; the animation frame after it.
    static int Tick() {
        // The clock moves before the drawing, so the animation timer sees the new tick in the same
        // call. The qualified Draw_It runs the radar's own drawing, not an override in a class
        // derived from it.
        tv2port::frame_clock(tv2port::frame_clock_kind::advance);
        Map.RadarClass::Draw_It(false);
        return Map.AnimFrame;
    }
    // Ticks until the panel stops moving (at most `limit`): the animation frames in the order
    // they were shown, and each one's tick.
    static std::vector<std::pair<int, int>> Run(int limit = 400) {
        std::vector<std::pair<int, int>> shown;
        // The starting frame is not reported, only changes from it: opening from frame 0 yields 1
        // to 32, and closing from 32 yields 31 to 0.
        int last = Map.AnimFrame;
        for (int tick = 1; tick <= limit; ++tick) {
            int const frame = Tick();
            if (frame != last) shown.emplace_back(tick, frame);
            last = frame;
            // States 0 and 1 are closed and open at rest. The test comes after the frame is
            // stored, so the last one is included. At least one tick always passes, so a panel
            // already at rest gives an empty list unless that tick changes its frame. A full
            // opening of 32 frames, four ticks apart, stays well below the limit of 400.
            if (Map.ActivationState == 0 || Map.ActivationState == 1) break;
        }
        return shown;
    }
    // Back to the closed panel of a single-player game between the cases of one test.
    void Reset() {
        // SetUp runs once per test, not once per table row. A new row that changes anything not
        // listed here would carry it into the rows after it, so it must be added.
        Session.Type = GAME_NORMAL;
        PlayerPtr->IsDefeated = false;
        MuteSWLaunches = 0;
        Map.ActivationState = 0;
        Map.Mode = 0;
        Map.ReturnMode = 0;
        Map.AnimFrame = 0;
        Map.IsRadarExisting = false;
        Map.AnimTimer = 0;
        tv2test::HeardSounds.Clear();
    }
    // Writes the same resting state that an opening animation ends in, state 1 at frame 32, but
    // without its sound or ticks.
    static void Open_Map() {
        Map.IsRadarExisting = true;
        Map.Mode = 1;
        Map.ActivationState = 1;
        Map.AnimFrame = 32;
    }
    HouseTypeClass* house_type = nullptr;
    TRect<int> saved_tactical;
    int saved_width = 0;
    bool saved_right = true;
};

std::vector<int> Frames_Of(std::vector<std::pair<int, int>> const& shown) {
    std::vector<int> frames;
    for (auto const& [tick, frame] : shown) frames.push_back(frame);
    return frames;
}

// Both ends are included and the direction follows from the arguments: Count(26, 32) gives seven
// numbers, Count(9, 0) ten in falling order, and equal ends give one.
std::vector<int> Count(int from, int to) {
    std::vector<int> frames;
    for (int f = from; from <= to ? f <= to : f >= to; f += from <= to ? 1 : -1) frames.push_back(f);
    return frames;
}

// The frames after the first come four ticks apart.
void Expect_Four_Ticks_Apart(std::vector<std::pair<int, int>> const& shown) {
    // The tick of the first frame is not checked. A list of one frame or none passes, so callers
    // compare the frames themselves separately.
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_EQ(shown[i].first - shown[i - 1].first, 4) << i;
}

// The briefing and options positions count from the sidebar's left edge, while gadget_x is on the
// screen: 800 - 168 + 16 = 648 and 640 - 168 + 16 = 488, the 16 being RadarArea.X.
struct LayoutCase {
    int screen;
    bool side0;
    bool multiplayer;
    int briefing_x, options_x, y, gadget_x;
    char const* tip;
};

TEST_F(Panel, TheFrameLayoutForTheDemoSidebarOnBothScreensAndSides) {
    LayoutCase const cases[] = {
        {800, true, false, 11, 83, 20, 648, "Tip:BriefingButton"},
        {800, false, true, 14, 86, 21, 648, "Tip:DiplomacyButton"},
        {640, true, true, 11, 83, 20, 488, "Tip:DiplomacyButton"},
        {640, false, false, 14, 86, 21, 488, "Tip:BriefingButton"},
    };
    // The manager has to exist before the layout calls, since the tips are looked up in it
    // afterwards. TearDown deletes it.
    ToolTips = new ToolTipManager(nullptr);
    for (LayoutCase const& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen) + (c.side0 ? " side 0" : " side 1"));
        // The tactical view takes what the 168-wide sidebar leaves: 632 of 800 or 472 of 640. The
        // sidebar's place on the screen follows from this width.
        TacticalRect = TRect<int>(0, 0, c.screen - 168, 400);
#if TV2_EDITION_QM
        // One edition stores the side as a number, the other as a yes or no flag; the same table
        // row drives both.
        Scen->PlayerSide = c.side0 ? 0 : 1;
#else
        Scen->IsPlayerSide0 = c.side0;
#endif
        Session.Type = c.multiplayer ? GAME_SKIRMISH : GAME_NORMAL;
        // Both calls are repeated for each row because the side, the session and the screen width
        // all change between rows.
        Map.RadarClass::Init_For_House();
        Map.RadarClass::Reposition_Sidebar();
        EXPECT_EQ(Map.RadarArea.X, 16);
        EXPECT_EQ(RadarClass::BriefingButtonRect.X, c.briefing_x);
        EXPECT_EQ(RadarClass::OptionsButtonRect.X, c.options_x);
        EXPECT_EQ(RadarClass::BriefingButtonRect.Y, c.y);
        EXPECT_EQ(RadarClass::OptionsButtonRect.Y, c.y);
        EXPECT_EQ(RadarClass::RadarButton.X, c.gadget_x);
        EXPECT_EQ(RadarClass::RadarButton.Y, 49);
        // The gadget sits at screen coordinates and its DrawOffset undoes the shift for drawing.
        // In the first row X is 11 + 632 = 643 and the offset is -632, which leads back to 11.
        EXPECT_EQ(RadarClass::BriefingButton.X, c.briefing_x + c.screen - 168);
        EXPECT_EQ(RadarClass::BriefingButton.DrawOffset.X, 168 - c.screen);
        ToolTip tip{};
        // An ASSERT, because the text compared next is filled in only when the tip is found.
        ASSERT_TRUE(ToolTips->Find(242, &tip));
        EXPECT_STREQ(tip.Text, c.tip);
        ASSERT_TRUE(ToolTips->Find(243, &tip));
        EXPECT_STREQ(tip.Text, "Tip:OptionsButton");
        EXPECT_TRUE(Map.IsFullRedraw);
    }
    Map.RadarClass::DisposeOfArt();
}

TEST_F(Panel, TheButtonsJoinAndLeaveTheGadgetList) {
    // Starting from an empty list makes the final check strict: whatever Set_Buttons(true) added,
    // not just the two buttons counted here, must be gone again.
    Map.Buttons = nullptr;
    Map.RadarClass::Set_Buttons(true);
    int listed = 0;
    for (GadgetClass* g = Map.Buttons; g != nullptr; g = g->Get_Next())
        listed += g == &RadarClass::BriefingButton || g == &RadarClass::OptionsButton;
    EXPECT_EQ(listed, 2);
    Map.RadarClass::Set_Buttons(false);
    EXPECT_EQ(Map.Buttons, nullptr);
}

// One case of the panel's states: how the panel stands, what is asked, and what follows.
struct StateCase {
    // state and sounds describe the panel right after ask, before any tick; frames and the final
    // values describe it after Run. The before step starts from what Reset leaves.
    char const* name;
    std::function<void()> before;
    std::function<void()> ask;
    int state;
    std::vector<std::string> sounds;
    std::vector<int> frames;
    int final_state, final_mode, return_mode;
    // The panel is drawn until it rests (a movie's cases are not: the movie would run).
    bool run = true;
};

TEST_F(Panel, TheStatesOnTheFrameClock) {
    StateCase const cases[] = {
        {"opening in mode 0", [] {}, [] { Map.Toggle_Radar(true); }, 3, {"RadarOn"}, Count(1, 32), 1, 1, 0},
        {"losing the radar while it opens",
         [] {
             // The first frame appears at tick 1 and the rest every four ticks, so tick 37 = 1 + 4
             // * 9 shows frame 10. Closing then starts from there and shows 9 first, not 31. The
             // opening sound is cleared so that only the closing one is compared.
             Map.Toggle_Radar(true);
             for (int i = 0; i < 37; ++i) Tick();
             tv2test::HeardSounds.Clear();
         },
         [] { Map.Toggle_Radar(false); },
         2,
         {"RadarOff"},
         Count(9, 0),
         0,
         1,
         0},
        {"closing from open",
         Open_Map,
         [] { Map.Toggle_Radar(false); },
         2,
         {"RadarOff"},
         Count(31, 0),
         0,
         1,
         0},
        {"the names asked while open",
         Open_Map,
         [] { Map.Radar_Activate(2, true); },
         4,
         {},
         Count(26, 32),
         1,
         2,
         0},
        {"mode 0 from mode 1 without sound",
         Open_Map,
         [] { Map.Radar_Activate(0, false); },
         2,
         {"RadarOff"},
         Count(31, 0),
         0,
         0,
         0},
        {"a request during a movie",
         [] {
             // Mode 3 is the movie's. A request made now must not interrupt it: the mode stays 3
             // and the wanted 2 waits in ReturnMode.
             Open_Map();
             Map.Mode = 3;
         },
         [] { Map.Radar_Activate(2, true); },
         1,
         {},
         {},
         1,
         3,
         2,
         false},
        {"losing the radar during a movie",
         [] {
             // Losing the radar under a movie leaves the panel open in mode 3, with no closing
             // sound, and puts 1 into ReturnMode in place of the 0 from Reset.
             Open_Map();
             Map.Mode = 3;
         },
         [] { Map.Toggle_Radar(false); },
         1,
         {},
         {},
         1,
         3,
         1,
         false},
        {"a defeated player who watches",
         [] {
             // The request for the names (2) ends as the map (1) because this is a multiplayer
             // session, the player is defeated and MuteSWLaunches is set, all together.
             Session.Type = GAME_SKIRMISH;
             PlayerPtr->IsDefeated = true;
             MuteSWLaunches = 1;
             Map.IsRadarExisting = true;
         },
         [] { Map.Radar_Activate(2, true); },
         3,
         {"RadarOn"},
         Count(1, 32),
         1,
         1,
         0},
        {"the current mode asked again",
         [] {
             // The panel already shows mode 2, so the request must cause no sound, no animation
             // and no change of state.
             Open_Map();
             Map.Mode = 2;
         },
         [] { Map.Radar_Activate(2, true); },
         1,
         {},
         {},
         1,
         2,
         0},
    };
    for (StateCase const& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        c.before();
        c.ask();
        EXPECT_EQ(Map.ActivationState, c.state);
        EXPECT_EQ(Sounds(), c.sounds);
        // With run off the list stays empty and the final values are read without a tick, so they
        // show the effect of the request alone.
        auto const shown = c.run ? Run() : std::vector<std::pair<int, int>>{};
        EXPECT_EQ(Frames_Of(shown), c.frames);
        Expect_Four_Ticks_Apart(shown);
        EXPECT_EQ(Map.ActivationState, c.final_state);
        EXPECT_EQ(Map.Mode, c.final_mode);
        EXPECT_EQ(Map.ReturnMode, c.return_mode);
    }
}

TEST_F(Panel, TheDefeatedPlayerWhoWatchesGetsTheMapForEveryMode) {
    Session.Type = GAME_IPX;
    PlayerPtr->IsDefeated = true;
    MuteSWLaunches = 1;
    for (int mode : {0, 2, 3, 4}) {
        // Starting each pass from 0 proves that the 1 comes from this call and not from the
        // previous pass.
        Map.Mode = 0;
        Map.Radar_Activate(mode, false);
        EXPECT_EQ(Map.Mode, 1) << mode;
    }
    // Without the watching flag the request holds.
    MuteSWLaunches = 0;
    Map.Mode = 0;
    Map.Radar_Activate(2, false);
    EXPECT_EQ(Map.Mode, 2);
}

// A co-operative mode answers yes to both queries.
struct CoopMode : MultiplayerGameMode {
    CoopMode() : MultiplayerGameMode("Coop", "Coop", "COOP.INI", "", false, 9) {}
    bool IsCooperative() const override { return true; }
    bool IsCampaign() const override { return true; }
};

struct KeyCase {
    int key;
    GameType session;
    bool coop;
    int dialog;
};

TEST_F(Panel, TheFrameButtonsAskForTheirDialogs) {
    CoopMode coop;
    MultiplayerBattle plain("Plain", "Plain", "PLAIN.INI", "", true, 1);
    // 0x80F3 asks for dialog 1 in both sessions tried. 0x80F2 asks for 9 in a normal game, and in
    // IPX or Internet games with a co-operative mode; otherwise 8, and a skirmish stays at 8 even
    // with that mode. 0x80F1 must leave SpecialDialog alone. The low bytes of the first two, 243
    // and 242, are the ids of the tips in the layout test.
    KeyCase const cases[] = {
        {0x80F3, GAME_NORMAL, false, 1},   {0x80F3, GAME_IPX, false, 1},     {0x80F2, GAME_NORMAL, false, 9},
        {0x80F2, GAME_SKIRMISH, false, 8}, {0x80F2, GAME_IPX, false, 8},     {0x80F2, GAME_IPX, true, 9},
        {0x80F2, GAME_INTERNET, true, 9},  {0x80F2, GAME_SKIRMISH, true, 8}, {0x80F1, GAME_NORMAL, false, 0},
    };
    for (KeyCase const& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " in session " + std::to_string(int(c.session)));
        SpecialDialog = 0;
        Session.Type = c.session;
        // The cast gives both arms of the conditional a common type; pointers to two different
        // derived classes would not compile.
        Session.GameMode = c.coop ? static_cast<MultiplayerGameMode*>(&coop) : &plain;
        int key = c.key;
        Map.RadarClass::AI(key, -100, -100);
        EXPECT_EQ(SpecialDialog, c.dialog);
    }
    // Both modes are locals of this test, so the session must stop pointing at them before they go
    // out of scope; TearDown would come too late.
    Session.GameMode = nullptr;
}

TEST_F(Panel, AMovieQueuedOverTheMapIsAnnouncedPlayedAndTheMapComesBack) {
    Open_Map();
    // This movie asks for the game to be held, which is what produces the "hold" and "release"
    // entries checked below.
    auto* movie = new RecordingMovie(3, true);
    IngameVQ.Add(movie);
    int key = 0;
    Map.RadarClass::AI(key, -100, -100);
    EXPECT_EQ(Map.ReturnMode, 1);
    EXPECT_EQ(Map.Mode, 4);
    EXPECT_EQ(Recorded().log, (std::vector<std::string>{"speech 7 0 3"}));
    EXPECT_EQ(SpeechHold, 1);
    // The voice has ended (no line plays): the streams fade, twice asked before they have.
    Recorded().fading = 2;
    // This pass asks for the fade but not yet whether it is done. The next two passes get the two
    // refusals, and the one after them gets the yes that starts the movie.
    Map.RadarClass::AI(key, -100, -100);
    EXPECT_EQ(Recorded().log.back(), "fade");
    Map.RadarClass::AI(key, -100, -100);
    Map.RadarClass::AI(key, -100, -100);
    EXPECT_EQ(Map.Mode, 4) << "waiting for the fade";
    EXPECT_FALSE(MovieAudioSuspended);
    Map.RadarClass::AI(key, -100, -100);
    EXPECT_EQ(Map.Mode, 3);
    EXPECT_TRUE(MovieAudioSuspended) << "the game's audio gives way to the movie";
    EXPECT_EQ(SpeechHold, 0);
    // The panel was already open, so it takes the short animation: it is set to frame 25 and then
    // shows 26 to 32, seven steps instead of the full 32.
    EXPECT_EQ(Map.ActivationState, 4);
    EXPECT_EQ(Map.AnimFrame, 25);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"MovieOn"}));
    EXPECT_EQ(Detail::MinFrameRate, 7);
    // The panel opens again over seven steps, then the movie's three frames, then its end.
    Recorded().log.clear();
    EXPECT_EQ(Frames_Of(Run()), Count(26, 32));
    EXPECT_EQ(Map.ActivationState, 1);
    // The frame that opened the panel showed the movie's first frame.
    EXPECT_EQ(RecordingMovie::Drawn, 1);
    // One frame is already drawn, so these two passes bring the count to three. The game is held
    // before the first of them, and the log shows a single hold over all three frames.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(Map.IsMovieFrame);
        EXPECT_TRUE(Map.IsScenarioHeld);
        Map.RadarClass::Draw_It(false);
    }
    EXPECT_EQ(RecordingMovie::Drawn, 3);
    // The last frame is drawn but the movie is still queued, because it reports its end only on
    // the following step.
    EXPECT_EQ(IngameVQ.Count(), 1);
    EXPECT_EQ(Recorded().log, (std::vector<std::string>{"hold"}));
    // The fourth step finds no frame left. This one call removes the movie, releases the game,
    // restores the audio and the normal frame rate, and starts the way back to the mode in
    // ReturnMode.
    Map.RadarClass::Draw_It(false);
    EXPECT_EQ(IngameVQ.Count(), 0);
    EXPECT_EQ(Map.ActivationState, 4) << "back to the map with the short animation";
    EXPECT_EQ(Map.Mode, 1);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"MovieOn", "MovieOff"}));
    EXPECT_EQ(Detail::MinFrameRate, 13);
    EXPECT_FALSE(MovieAudioSuspended) << "and comes back after it";
    EXPECT_FALSE(Map.IsScenarioHeld);
    EXPECT_EQ(Recorded().log, (std::vector<std::string>{"hold", "release"}));
    EXPECT_EQ(Frames_Of(Run()), Count(26, 32));
    EXPECT_TRUE(Map.Is_Radar_Tactical());
}

TEST_F(Panel, AMovieQueuedOverTheNamesReturnsToTheNames) {
    Open_Map();
    Map.Mode = 2;
    IngameVQ.Add(new RecordingMovie(1));
    int key = 0;
    Map.RadarClass::AI(key, -100, -100);
    EXPECT_EQ(Map.ReturnMode, 2);
    // The change from mode 4 to 3 takes more than one pass, since the fade is asked for before it
    // is awaited. The bound of three keeps a stuck state from hanging the test.
    for (int i = 0; i < 3 && Map.Mode == 4; ++i) Map.RadarClass::AI(key, -100, -100);
    ASSERT_EQ(Map.Mode, 3);
    Run();
    for (int i = 0; i < 3 && IngameVQ.Count() > 0; ++i) Map.RadarClass::Draw_It(false);
    EXPECT_EQ(IngameVQ.Count(), 0);
    EXPECT_EQ(Map.Mode, 2);
    // The names count as shown only once the short animation has finished, so the panel has to
    // come to rest first.
    Run();
    EXPECT_TRUE(Map.Is_Player_Names());
}

TEST_F(Panel, TwoMoviesPlayOneAfterTheOtherWithTheShortAnimationBetween) {
    Open_Map();
    // Setting mode 3 directly skips the announcement and the fade, so the test begins with the
    // first movie already on the panel.
    Map.Mode = 3;
    Map.ReturnMode = 1;
    IngameVQ.Add(new RecordingMovie(1));
    IngameVQ.Add(new RecordingMovie(1));
    Map.RadarClass::Draw_It(false);
    // The first draw showed the first movie's single frame; this one finds its end and goes on to
    // the second. ReturnMode is not used yet, so the mode stays 3 and MovieOn is heard instead of
    // MovieOff.
    Map.RadarClass::Draw_It(false);
    EXPECT_EQ(IngameVQ.Count(), 1);
    EXPECT_EQ(Map.ActivationState, 4);
    EXPECT_EQ(Map.AnimFrame, 25);
    EXPECT_EQ(Map.Mode, 3);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"MovieOn"}));
}

TEST_F(Panel, AGameSavedDuringAMovieResumesItsReturnMode) {
    Open_Map();
    Map.Mode = 3;
    Map.ReturnMode = 2;
    Map.Post_Load_Radar_Fixup();
    EXPECT_EQ(Map.Mode, 2);
    EXPECT_EQ(Map.ActivationState, 4);
    EXPECT_EQ(Detail::MinFrameRate, 13);
    // A save that would return to the movie goes back to the map instead of looping.
    Open_Map();
    Map.Mode = 3;
    Map.ReturnMode = 3;
    Map.Post_Load_Radar_Fixup();
    EXPECT_EQ(Map.Mode, 1);
    EXPECT_EQ(Map.ReturnMode, 1);
}

TEST(RadarNames, ANameIsCutAfterEighteenCharactersAndAnEmptyOneIsALine) {
    // The edge lies between 18 and 19 characters: 18 pass unchanged, while 19 lose the last one
    // and gain a dot. An empty name and a null pointer both give eight underscores.
    struct {
        char const* name;
        char16_t const* shown;
    } const cases[] = {
        {"abcdefghijklmnopqrstuvwxyz0123", u"abcdefghijklmnopqr."},
        {"abcdefghijklmnopqrst", u"abcdefghijklmnopqr."},
        {"abcdefghijklmnopqrs", u"abcdefghijklmnopqr."},
        {"abcdefghijklmnopqr", u"abcdefghijklmnopqr"},
        {"", u"________"},
        {nullptr, u"________"},
    };
    for (auto const& c : cases) {
        WCHAR text[32];
        Radar_Name_Text(c.name, text, 32);
        EXPECT_EQ(Text(text), c.shown) << (c.name != nullptr ? c.name : "(null)");
    }
}

struct Names : Panel {
    // The house gets its number from the order of creation, after the fixture's own house 0.
    // Panel::TearDown deletes it with the others, so tests must not delete it themselves.
    HouseClass* Player(char const* name, bool multiplay) {
        auto* type = new HouseTypeClass(name);
        type->Multiplay = multiplay;
        auto* house = new HouseClass(type);
        // snprintf cuts the name to the size of the field and always ends it with a zero.
        std::snprintf(house->IniName, sizeof house->IniName, "%s", name);
        return house;
    }
};

TEST_F(Names, ThePageListsEveryMultiplayerHouseWithItsKills) {
    // The fixture's own house is kept off the page, so the rows hold just the houses made below.
    house_type->Multiplay = false;
    // The expected positions follow from this rectangle: the heading is at y = 49 + 2 = 51, and
    // the kills column at x = 16 + 140 - 2 = 154.
    Map.RadarArea = TRect<int>(16, 49, 140, 108);
    HouseClass* first = Player("Ann", true);
    Player("Hidden", false);
    HouseClass* second = Player("abcdefghijklmnopqr", true);
    HouseClass* third = Player("Cleo", true);
    ColorScheme* scheme = new ColorScheme();
    first->ColorScheme = ColorSchemes.ID(scheme);
    // One unit in each of the 20 slots plus two buildings in slot 3 make 22. The losses of 50 set
    // below would show in the sum if the count ran past the kills.
    for (int i = 0; i < HouseClass::KILL_COUNTS; ++i) {
        first->UnitsKilled[i] = 1;
        first->BuildingsKilled[i] = i == 3 ? 2 : 0;
    }
    first->UnitsLost = 50;
    first->BuildingsLost = 50;
    // Slot 19 is the last one, so a count that stopped a slot early would give 0 here instead of
    // 5.
    second->UnitsKilled[19] = 5;
    third->IsDefeated = true;
    EXPECT_EQ(Radar_House_Kills(*first), 22) << "the losses behind the rows are not kills";

    RadarNameLine lines[16];
    int const count = Map.Names_Page(lines, 16);
    ASSERT_EQ(count, 8);
    ColorScheme* const grey = Fetch_Scheme_By_Name("Grey", 53);
    EXPECT_EQ(Text(lines[0].Text), Text(StringTable::LoadString("TXT_NAME_COLON")));
    EXPECT_EQ(lines[0].At, (Point2D{16, 51}));
    EXPECT_EQ(lines[0].Style, 0x19u);
    EXPECT_EQ(Text(lines[1].Text), Text(StringTable::LoadString("TXT_KILLS_COLON")));
    EXPECT_EQ(lines[1].At, (Point2D{154, 51}));
    EXPECT_EQ(lines[1].Style, 0x219u);
    // Rows are nine apart from y = 62 with no gap for the hidden house between the first two.
    // Kills are padded to two characters. The defeated house is drawn in grey and its style lacks
    // the 0x4000 of the others.
    struct {
        char16_t const* name;
        char16_t const* kills;
        int y;
        ColorScheme* scheme;
        unsigned style;
    } const rows[] = {
        {u"Ann", u"22", 62, scheme, 0x4019},
        {u"abcdefghijklmnopqr", u" 5", 71, grey, 0x4019},
        {u"Cleo", u" 0", 80, grey, 0x19},
    };
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        RadarNameLine const& name = lines[2 + 2 * r];
        RadarNameLine const& kills = lines[3 + 2 * r];
        EXPECT_EQ(Text(name.Text), rows[r].name);
        EXPECT_EQ(name.At, (Point2D{16, rows[r].y}));
        EXPECT_EQ(Text(kills.Text), rows[r].kills);
        EXPECT_EQ(kills.At, (Point2D{154, rows[r].y}));
        EXPECT_EQ(name.Style, rows[r].style);
        EXPECT_EQ(kills.Style, rows[r].style | 0x200);
        // The second house was given no colour scheme here, so its scheme is left out of the
        // comparison.
        if (r != 1) {
            EXPECT_EQ(name.Scheme, rows[r].scheme);
        }
    }
    delete scheme;
}

// ---- The diplomacy dialog on a recording dialog ----

// Every control of the dialog records the owner-draw messages it is sent.
struct ControlRecord {
    std::u16string text;
    long colour = -1;
    long value = -1;
    long flag = -1;
};
// Keyed by control id. Reading an id that was never written creates an empty record, so a wrong id
// shows up as empty text or -1, not as an error.
std::map<int, ControlRecord>& Controls() {
    static std::map<int, ControlRecord> controls;
    return controls;
}

LRESULT CALLBACK Recording_Control(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    ControlRecord& record = Controls()[GetDlgCtrlID(window)];
    switch (message) {
    case UI::MSG_SET_TEXT:
        // The text is copied at once, because the tests read it after the message has been handled
        // and the sender's buffer may be gone by then.
        record.text = Text(reinterpret_cast<WCHAR const*>(lparam));
        return 1;
    case 1176:
        record.colour = long(wparam);
        return 1;
    case 1253:
        record.value = long(wparam);
        return 1;
    case 1254:
        record.flag = long(wparam);
        return 1;
    default:
        // Everything else gets the default handling, so showing, hiding and enabling act on real
        // windows and can be asked back from them.
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

struct Diplomacy : Names {
    void SetUp() override {
        Names::SetUp();
        Session.Type = GAME_SKIRMISH;
        Rule->AlliesAllowed = true;
        // Matched by the decrement in TearDown; the two must stay paired or the count carries over
        // into later tests.
        ++ScenarioInit;
        // As a multiplayer game starts: the player's messages go to everyone.
        for (bool& recipient : Session.ChatRecipients) recipient = true;
        Controls().clear();
        // A window class is registered once for the whole program; a second registration under the
        // same name would fail.
        static bool registered = false;
        if (!registered) {
            WNDCLASSA type{};
            type.lpfnWndProc = Recording_Control;
            type.lpszClassName = "DiploRecord";
            RegisterClassA(&type);
            registered = true;
        }
        tv2test::TemplateLayout layout;
        layout.style = WS_POPUP;
        std::vector<int> ids = {1059, 1061, 1062, 1431, 1819, 1840};
        for (int row = 0; row < 8; ++row) {
            // An entry of -1 in these tables means the row has no such control, so no item is made
            // for it.
            for (int id : {DiplomacyNameIDs[row], DiplomacyKillsIDs[row], DiplomacyAllianceIDs[row],
                           DiplomacyChatIDs[row], 1754 + row})
                if (id != -1) ids.push_back(id);
        }
        for (int id : ids) {
            tv2test::TemplateItem item;
            item.style = WS_CHILD | WS_VISIBLE;
            item.id = uint32_t(id);
            // Each item uses the recording class instead of a real button or label, which is how
            // the dialog's messages end up in Controls().
            item.class_field.text = "DiploRecord";
            layout.items.push_back(item);
        }
        bytes = tv2test::write_template(layout);
        // Creation calls the dialog procedure at a time when only the fixture's house exists.
        // Tests add their players afterwards and then send MSG_INIT_DIALOG themselves.
        window = CreateDialogIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()), nullptr,
                                            Diplomacy_Dialog_Proc, 0);
    }
    void TearDown() override {
        // The window goes before the base deletes the houses that its procedure reads. Draining
        // the queue then keeps leftover messages of this dialog out of the next test.
        if (window != nullptr) DestroyWindow(window);
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
        --ScenarioInit;
        for (bool& recipient : Session.ChatRecipients) recipient = false;
        Names::TearDown();
    }
    // Four players; the local one owns house 3.
    void Four_Players() {
        // Houses 0, 1 and 3 are human and house 2 is a computer player. With the local player at 3
        // instead of 0, row numbers and house numbers differ, so code that mixes them up fails.
        house_type->Multiplay = true;
        std::snprintf(PlayerPtr->IniName, sizeof PlayerPtr->IniName, "%s", "Zero");
        PlayerPtr->IsHuman = true;
        Player("One", true)->IsHuman = true;
        Player("Two", true);
        HouseClass* const own = Player("Three", true);
        own->IsHuman = true;
        PlayerPtr = own;
    }
    bool Visible(int id) const { return IsWindowVisible(GetDlgItem(window, id)) != 0; }
    bool Enabled(int id) const { return IsWindowEnabled(GetDlgItem(window, id)) != 0; }
    bool Checked(int id) const { return IsDlgButtonChecked(window, id) != 0; }
    // Calls the procedure directly with the id in the low word and the notification in the high
    // word, as WM_COMMAND carries them.
    void Command(int id, int note) { Diplomacy_Dialog_Proc(window, WM_COMMAND, MAKEWPARAM(id, note), 0); }
    std::vector<uint8_t> bytes;
    HWND window = nullptr;
};

TEST_F(Diplomacy, ThePlayersRowIsFirstAndHouseZeroTakesItsPlace) {
    Four_Players();
    ASSERT_NE(window, nullptr);
    Diplomacy_Dialog_Proc(window, UI::MSG_INIT_DIALOG, 0, 0);
    // The local house and house 0 trade places: rows 0 to 3 show houses 3, 1, 2 and 0. Ids 1041 to
    // 1044 are the names of those rows and 1049 is the kills of row 0.
    EXPECT_EQ(Controls()[1041].text, u"Three");
    EXPECT_EQ(Controls()[1042].text, u"One");
    EXPECT_EQ(Controls()[1043].text, u"Two");
    EXPECT_EQ(Controls()[1044].text, u"Zero");
    EXPECT_EQ(Controls()[1049].text, u"0");
    // Rows without a multiplayer house are hidden and disabled.
    for (int row = 4; row < 8; ++row) {
        EXPECT_FALSE(Visible(DiplomacyNameIDs[row])) << row;
        EXPECT_FALSE(Enabled(DiplomacyChatIDs[row])) << row;
    }
    // Human players get a chat box, checked as the session's flags stand.
    EXPECT_TRUE(Visible(1750));
    EXPECT_TRUE(Checked(1750));
    EXPECT_FALSE(Visible(1751)) << "a computer house has no chat box";
    EXPECT_TRUE(Visible(1752));
    EXPECT_FALSE(Visible(1840)) << "taunts are for network games";
#if TV2_EDITION_QM
    // The expansion offers the box for computer houses too, disabled.
    EXPECT_TRUE(Visible(1744));
    // Control 1744 belongs to row 2, the computer house; 1743 belongs to row 1, a human one, and
    // stays usable in both editions.
    EXPECT_FALSE(Enabled(1744));
    EXPECT_EQ(Controls()[1744].value, 1);
#else
    EXPECT_FALSE(Visible(1744)) << "the base offers alliances to human houses only";
#endif
    EXPECT_TRUE(Visible(1743));
    EXPECT_TRUE(Enabled(1743));
}

TEST_F(Diplomacy, AnAllianceClickQueuesOneEventAndTheRefreshShowsTheRealAlliance) {
    Four_Players();
    Diplomacy_Dialog_Proc(window, UI::MSG_INIT_DIALOG, 0, 0);
    Recorded().log.clear();
    // The event must carry the house number, not the row. Notification 0 leaves an alliance box
    // checked and notification 1 leaves it unchecked.
    Command(1745, 0);
    EXPECT_EQ(Recorded().log, (std::vector<std::string>{"ally 0"})) << "row 3 shows house 0";
    EXPECT_TRUE(Checked(1745));
    Command(1743, 1);
    EXPECT_EQ(Recorded().log.back(), "ally 1");
    EXPECT_FALSE(Checked(1743));
    // Nothing changed the alliances yet: the refresh puts the boxes back; then house 1 allied.
    Diplomacy_Dialog_Proc(window, WM_TIMER, 0, 0);
    EXPECT_FALSE(Checked(1745));
    // The alliance is set from both sides, and the bits are house numbers: bit 1 for house One in
    // the player's mask, bit 3 for the player in house One's.
    PlayerPtr->Allies |= 1u << 1;
    Houses[1]->Allies |= 1u << 3;
    Diplomacy_Dialog_Proc(window, WM_TIMER, 0, 0);
    EXPECT_TRUE(Checked(1743));
    EXPECT_EQ(Controls()[1743].flag, 1);
}

TEST_F(Diplomacy, AChatClickSetsThatHousesFlag) {
    Four_Players();
    Diplomacy_Dialog_Proc(window, UI::MSG_INIT_DIALOG, 0, 0);
    // For a chat box, notification 0 clears the house's flag and 1 sets it, the other way round
    // from an alliance box.
    Command(1750, 0);
    EXPECT_FALSE(Session.ChatRecipients[1]);
    Command(1752, 0);
    EXPECT_FALSE(Session.ChatRecipients[0]) << "row 3 is house 0";
    Command(1752, 1);
    EXPECT_TRUE(Session.ChatRecipients[0]);
    Command(1752, 2);
    EXPECT_TRUE(Session.ChatRecipients[0]) << "other notifications are not clicks";
}

TEST_F(Diplomacy, ADefeatedWatchersBoxesAreDisabledAndChatIsChecked) {
    Four_Players();
    // The flag is off but the box must still come out checked, which shows that watching decides
    // it and not the session's flag. MuteSWLaunches has to be set before the dialog is
    // initialised.
    Session.ChatRecipients[1] = false;
    MuteSWLaunches = 1;
    Diplomacy_Dialog_Proc(window, UI::MSG_INIT_DIALOG, 0, 0);
    EXPECT_FALSE(Enabled(1743));
    EXPECT_TRUE(Checked(1750));
    EXPECT_FALSE(Enabled(1750));
}

TEST_F(Diplomacy, ANinthHouseIsNotWrittenAndDoneEndsTheDialog) {
    Four_Players();
    // This makes nine multiplayer houses, 0 to 8, for eight rows. Row 7 shows house 7, "P7"; a
    // ninth name written one id further would land on 1049, the kills of row 0.
    for (int i = 4; i < 9; ++i) Player(("P" + std::to_string(i)).c_str(), true);
    Controls().clear();
    Map.Update_Diplomacy_Rows(window);
    for (int row = 0; row < 8; ++row) EXPECT_FALSE(Controls()[DiplomacyNameIDs[row]].text.empty()) << row;
    EXPECT_EQ(Controls()[1048].text, u"P7");
    EXPECT_EQ(Find_Diplomacy_Control(DiplomacyNameIDs, 1049), -1);
    // The chat ids do not run on evenly: row 1 is 1750 but row 5 is 1762. A row must therefore be
    // looked up in the table, not computed from the first id.
    EXPECT_EQ(Find_Diplomacy_Control(DiplomacyChatIDs, 1762), 5);
    EXPECT_EQ(Diplomacy_Dialog_Proc(window, WM_COMMAND, MAKEWPARAM(1059, 0), 0), TRUE);
}

TEST_F(Diplomacy, WithoutAWindowTheDialogRestoresTheInputLockAndRedraws) {
    Scen->InputLocked = true;
    // IgnoreInput starts opposite to InputLocked in both halves, so each check proves that the
    // dialog copied the value on its way out.
    IgnoreInput = false;
    Map.IsToRedraw = 0;
    Map.Diplomacy_Dialog(true);
    EXPECT_TRUE(IgnoreInput);
    Scen->InputLocked = false;
    Map.Diplomacy_Dialog(true);
    EXPECT_FALSE(IgnoreInput);
    EXPECT_EQ(Map.IsToRedraw, 2);
}

} // namespace display_radar_panel_test
