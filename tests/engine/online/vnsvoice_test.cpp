// The territory campaign's announcer: its lists from the INI text, the names it picks and the
// queue it plays through the speech system, which the suite stands in for at the link.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/ini.h"
#include "foundation/defines.h"
#include "foundation/random.h"
#include "online/vnsvoice.h"
#include "tests/fixtures/stream_helpers.h"

namespace {

// Records what the announcer asks of the speech system, so that the cases can run its queue
// without sound. The wrapped functions further down write to this one shared object and read
// Speaking from it; a case sets that flag to pretend a line is still playing. Requests go in
// through Queue, and Advance moves the queue on one step: it waits while a line plays, drops a
// finished one and starts the next. Because the object is shared, the fixture resets it before
// each case.
struct SpeechCalls {
    bool Speaking = false;
    std::vector<std::string> Looked_Up;
    std::vector<int> Played;
    int Stops = 0;
} Speech;

} // namespace

// The speech system as the cases set it: a line "plays" while Speaking is set; a name's line
// number is its length, and a name starting "Gone" is unknown.
extern "C" bool __wrap__Z11Is_Speakingv() {
    return Speech.Speaking;
}
extern "C" VoxType __wrap__Z13Vox_From_NamePKc(char const* name) {
    Speech.Looked_Up.push_back(name);
    return std::strncmp(name, "Gone", 4) == 0 ? VOX_NONE : VoxType(std::strlen(name));
}
extern "C" void __wrap__Z11Speech_Stopb(bool) {
    Speech.Stops++;
}
extern "C" void __wrap__Z12Queue_Speechiii(int index, int, int) {
    Speech.Played.push_back(index);
}
// Both ways of starting a line fill the same list, so the cases don't depend on which one the
// announcer uses.
extern "C" void __wrap__ZN8VoxClass9PlayIndexEiii(int index, int, int) {
    Speech.Played.push_back(index);
}

namespace {

using Ventralis::QMVoices;
using Ventralis::VoiceList;

std::vector<unsigned> Values(VoiceList const& list) {
    std::vector<unsigned> out;
    for (int i = 0; i < list.Count(); i++) out.push_back(list[i]);
    return out;
}

std::vector<std::string> Queued(QMVoices const& v) {
    std::vector<std::string> out;
    for (int i = 0; i < v.Names.Count(); i++) out.push_back(v.Names[i].get());
    return out;
}

} // namespace

static void Voice_Ini_Text(INIClass& ini, std::string const& text) {
    SourceStraw straw(text);
    ini.Load(straw, false);
}

class VnsVoices : public ::testing::Test {
protected:
    void SetUp() override { Speech = SpeechCalls(); }
};

TEST_F(VnsVoices, ListsFromTheText) {
    struct Case {
        char const* text;
        // Empty items are skipped, text that is no number reads as 0 and -1 wraps to 4294967295. A
        // number too large for 32 bits is dropped, yet the 8 after it still counts.
        std::vector<unsigned> list;
    } const cases[] = {
        {"3,,5, 7", {3, 5, 7}},
        {"", {}},
        {",,", {}},
        {"x,4", {0, 4}},
        {"4294967295,4294967296,99999999999999999999,8", {4294967295u, 8}},
        {"-1", {4294967295u}},
    };
    for (Case const& c : cases) {
        VoiceList list;
        // The list is not empty beforehand: the 99 must be gone afterwards, as parsing replaces
        // the contents rather than adding to them.
        list.Add(99);
        Ventralis::Parse_Index_List(c.text, list);
        EXPECT_EQ(Values(list), c.list) << c.text;
    }
}

TEST_F(VnsVoices, ReadsThePlayersSide) {
    INIClass ini;
    Voice_Ini_Text(ini, "[Voices]\nSOVHistoryWin=3,,5, 7\nSOVStatusLoseEmphasis=9\nALLHistoryWin=1\n"
                        "SOVStartup=11\nSOVTerritorySelect=12,13\nSOVEvacuateDraw=2\n");
    // Side 3 reads the keys that start with SOV. The ALLHistoryWin value 1 must not turn up in the
    // list checked first.
    QMVoices v(3);
    v.Init(ini, "Voices");
    // The inner index is the outcome: 0 for Win, 1 for Lose, 2 for Draw. SOVEvacuateDraw=2
    // therefore lands in category 5 at index 2.
    EXPECT_EQ(Values(v.Categories[1].Standard[0]), (std::vector<unsigned>{3, 5, 7}));
    EXPECT_EQ(Values(v.Categories[2].Emphasis[1]), (std::vector<unsigned>{9}));
    EXPECT_EQ(Values(v.Categories[5].Standard[2]), (std::vector<unsigned>{2}));
    EXPECT_EQ(Values(v.Categories[0].Standard[0]), (std::vector<unsigned>{}));
    EXPECT_EQ(Values(v.Standalone[0]), (std::vector<unsigned>{11}));
    EXPECT_EQ(Values(v.Standalone[1]), (std::vector<unsigned>{12, 13}));
    EXPECT_STREQ(v.Categories[3].Name.get(), "Territory");
}

TEST_F(VnsVoices, NamesBySide) {
    Wstring name;
    struct Case {
        int side;
        unsigned number;
        char const* name;
    } const cases[] = {
        {3, 7, "BKD-Soviet07"}, {2, 123, "BKD_Allied123"}, {9, 7, "BKD_Allied07"}, {0, 0, "BKD_Allied00"}};
    // The number is padded to two digits but not cut, so 7 becomes "07" and 123 stays whole. Side
    // 3 gets the Soviet name, while sides 2, 9 and 0 get the Allied one.
    for (Case const& c : cases) {
        EXPECT_TRUE(Ventralis::VNS_Make_Sound_Filename(c.side, c.number, name));
        EXPECT_STREQ(name.get(), c.name) << c.side;
    }
    // A list of one picks its number without a draw.
    Random2Class const before = NonCriticalRandomNumber;
    VoiceList one;
    one.Add(42);
    EXPECT_TRUE(Ventralis::VNS_Random_Pick_Sound_Filename(3, one, name));
    EXPECT_STREQ(name.get(), "BKD-Soviet42");
    EXPECT_EQ(NonCriticalRandomNumber.Position, before.Position);
    EXPECT_EQ(std::memcmp(NonCriticalRandomNumber.Table, before.Table, sizeof before.Table), 0);
    VoiceList none;
    // An empty list fails and also clears the name, which still held "BKD-Soviet42" from the pick
    // above.
    EXPECT_FALSE(Ventralis::VNS_Random_Pick_Sound_Filename(3, none, name));
    EXPECT_STREQ(name.get(), "");
    // Both editions' names reach the same code.
    Ventralis::Voices base(3);
    EXPECT_TRUE(base.Make_Name(5, name));
    EXPECT_STREQ(name.get(), "BKD-Soviet05");
}

TEST_F(VnsVoices, KeptLineFinishesAndUnkeptAreDiscarded) {
    QMVoices v(3);
    v.Categories[1].Standard[0].Add(1);
    v.Categories[1].Emphasis[0].Add(2);
    v.Categories[2].Standard[1].Add(3);
    v.Categories[4].Standard[2].Add(4);
    // With both flags set, the standard line is queued first and the emphasis line after it, and
    // both count as kept.
    v.Queue(1, 0, true, true, 0);
    EXPECT_EQ(Queued(v), (std::vector<std::string>{"BKD-Soviet01", "BKD-Soviet02"}));
    EXPECT_EQ(v.KeptCount, 2);
    v.Advance();
    // Starting a line leaves its name at the head of the queue. It is dropped only by an Advance
    // that finds the speech silent.
    EXPECT_EQ(Speech.Played, (std::vector<int>{12}));
    EXPECT_FALSE(v.Idle);
    Speech.Speaking = true;
    v.Queue(2, 1, false, false, 0);
    v.Queue(4, 2, false, false, 0);
    // The second request dropped the first unkept line; the kept ones stand.
    EXPECT_EQ(Queued(v), (std::vector<std::string>{"BKD-Soviet01", "BKD-Soviet02", "BKD-Soviet04"}));
    v.Advance();
    EXPECT_EQ(Speech.Played.size(), 1u) << "nothing starts while a line plays";
    Speech.Speaking = false;
    v.Advance();
    EXPECT_EQ(Queued(v), (std::vector<std::string>{"BKD-Soviet02", "BKD-Soviet04"}));
    EXPECT_EQ(v.KeptCount, 1);
    v.Advance();
    v.Advance();
    EXPECT_EQ(Speech.Looked_Up, (std::vector<std::string>{"BKD-Soviet01", "BKD-Soviet02", "BKD-Soviet04"}));
    v.Advance();
    EXPECT_TRUE(v.Idle);
    EXPECT_EQ(v.Names.Count(), 0);
    EXPECT_EQ(v.KeptCount, 0);
}

TEST_F(VnsVoices, EmptySituationQueuesNothing) {
    QMVoices v(2);
    v.Standalone[0].Add(8);
    v.Queue(0, false, 0);
    ASSERT_EQ(v.Names.Count(), 1);
    // Category 3 has no lines. The request still discards the waiting unkept name before it turns
    // out to have nothing to add.
    v.Queue(3, 0, false, false, 0);
    EXPECT_EQ(v.Names.Count(), 0) << "the unkept name was discarded first";
    EXPECT_TRUE(v.Idle);
    v.Advance();
    EXPECT_TRUE(Speech.Played.empty());
}

TEST_F(VnsVoices, DelayStandsWhileALinePlays) {
    QMVoices v(3);
    v.Standalone[1].Add(5);
    v.Queue(1, true, 30);
    EXPECT_EQ(v.DelayTimer.Delay, 30);
    Speech.Speaking = true;
    v.Queue(1, false, 0);
    // A request made while a line plays leaves the delay at 30; the same request made in silence
    // sets it to 0.
    EXPECT_EQ(v.DelayTimer.Delay, 30);
    Speech.Speaking = false;
    v.Queue(1, false, 0);
    EXPECT_EQ(v.DelayTimer.Delay, 0);
}

TEST_F(VnsVoices, QueueIsBounded) {
    QMVoices v(3);
    v.Standalone[0].Add(1);
    v.Queue(0, true, 0);
    v.Advance();
    Speech.Speaking = true;
    v.Categories[0].Standard[0].Add(2);
    v.Categories[0].Emphasis[0].Add(3);
    // Each request brings two kept lines, 200 in all, and kept lines are not discarded for newer
    // ones, so only the limit holds the queue down.
    for (int i = 0; i < 100; i++) v.Queue(0, 0, true, true, 0);
    EXPECT_LE(v.Names.Count(), int(QMVoices::QUEUE_LIMIT));
    EXPECT_STREQ(v.Names[0].get(), "BKD-Soviet01") << "the playing line stays";
}

TEST_F(VnsVoices, UnknownNamePlaysNothingAndCleanupStops) {
    QMVoices v(3);
    v.Standalone[0].Add(1);
    v.Queue(0, false, 0);
    // The name is written straight into the queue so that the lookup answers VOX_NONE.
    v.Names[0] = "GoneLine";
    v.Advance();
    EXPECT_TRUE(Speech.Played.empty());
    EXPECT_FALSE(v.Idle);
    v.Cleanup();
    EXPECT_EQ(Speech.Stops, 1);
    EXPECT_EQ(v.Names.Count(), 0);
    v.Cleanup();
    EXPECT_EQ(Speech.Stops, 1) << "an empty queue stops nothing";
}

TEST_F(VnsVoices, AnimationFollowsTheSpeech) {
    QMVoices v(3);
    // The animation lets a screen drive the announcer: it covers no area, and it counts as
    // finished whenever no speech is playing.
    MSAnim* anim = v.Create_Anim();
    TRect<int> const rect = anim->Get_Rect();
    EXPECT_EQ(rect.Width, 0);
    EXPECT_EQ(rect.Height, 0);
    EXPECT_TRUE(anim->Has_Finished());
    Speech.Speaking = true;
    EXPECT_FALSE(anim->Has_Finished());
    Speech.Speaking = false;
    v.Standalone[0].Add(6);
    v.Queue(0, false, 0);
    TRect<int> changed(1, 2, 3, 4);
    // Advancing the animation advances the queue, which starts the line, and the changed rectangle
    // keeps its X.
    EXPECT_FALSE(anim->Advance(nullptr, changed));
    EXPECT_EQ(Speech.Played, (std::vector<int>{12}));
    EXPECT_EQ(changed.X, 1);
    // Switching the animation off empties the queue.
    anim->Set_Active(false);
    EXPECT_EQ(v.Names.Count(), 0);
    // The case deletes the animation itself, while the announcer that made it still exists.
    delete anim;
}
