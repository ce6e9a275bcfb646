// The announcer's queue on a generated VUZ INI and a model of the streamers: what the INI gives
// each line, the queueing rules by type and priority, interrupts, holds and suspends, the pause
// between lines, the voice sets, the taunts, and the saved block in both layouts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/hxini.h"
#include "files/straw.h"
#include "mxaudio/audiodsd.h"
#include "mxaudio/streamer.h"
#include "sound/audio.h"
#include "sound/vox.h"
#include "tests/engine/sound/test_streamer.h"
#include "tests/fixtures/memory_stream.h"
#include "winport/core/host.h"

namespace vox_test {

using sound_test::Model;

// The sample callback is neither kept nor called, so no mixing runs behind the tests and time
// passes just where a test adds to Model().now.
bool Open_Device(int, void (*)(int16_t*, int)) {
    return true;
}

// Some entries are there for the reader's edge cases: key 10 repeats Std in another case, Bare has
// no section at all, key 8 is too long for a line name, so its section is headed by the 39
// characters that are kept, and Odd gives a type and a priority that are not among the known
// words.
char const* const VOX_INI = R"([DialogList]
0=Std
1=StdImp
2=StdCrit
3=Q
4=QLow
5=Intr
6=QI
7=Bare
8=ThisLineNameIsFarLongerThanTheThirtyNineItHolds
9=Odd
10=std

[Std]
Allied=sa
Russian=sr
Kaldor=sk

[StdImp]
Priority=IMPORTANT
Allied=ia
Russian=ir

[StdCrit]
Priority=critical
Allied=ca

[Q]
Type=QUEUE
Allied=qa
Volume=0.5

[QLow]
Type=QUEUE
Priority=LOW
Allied=qla

[Intr]
Type=INTERRUPT
Allied=xa

[QI]
Type=QUEUED_INTERRUPT
Allied=qia

[ThisLineNameIsFarLongerThanTheThirtyNin]
Allied=long
Russian=ABCDEFGHIJK

[Odd]
Type=SOMETIMES
Priority=URGENT
Allied=odd
)";

// Gives each test a fresh streamer model, both streams on an opened device, and the ten lines of
// VOX_INI under the first voice set. The helpers below reach the queue through the engine's own
// globals, so a test sees the real lists and not a copy.
class Speech : public ::testing::Test {
protected:
    // The host is handed over by address, so it is a static member that outlives each fixture
    // object.
    static void SetUpTestSuite() {
        host.open_audio = Open_Device;
        tv2port::set_host(&host);
    }
    void SetUp() override {
        // The model is a global, so files, played names and the clock left by an earlier test have
        // to go before anything here uses them.
        Model() = sound_test::StreamerModel{};
        Model().on = true;
        sound_test::ForwardAudioWraps = true;
        AudioSetUp();
        for (AudioAttribs* a : {&AudioMasterData, &AudioScoreData, &AudioVoiceData, &AudioSoundData,
                                &AudioCompData, &AudioFadeData, &AudioGroupData1, &AudioGroupData2})
            AudioAttribsInit(a);
        // The speech stream's channel carries these two pointers as its class and fade attributes,
        // so they are set before Speech_Init.
        AudioVoiceAttribs = &AudioVoiceData;
        AudioGroupAttribs2 = &AudioGroupData2;
        // A fatal failure in SetUp skips the test's body, so no test runs with a missing device or
        // stream; TearDown still runs.
        ASSERT_NE(AudioLoadSystem(AudioSystemDSD), nullptr);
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
        ASSERT_EQ(Speech_Init(), 1);
        ASSERT_EQ(Aux_Stream_Init(), 1);
        Read(VOX_INI);
#if TV2_EDITION_QM
        Set_EVA_Index(0);
#else
        Speech_Set_Side(0);
#endif
        // The model knows these files and no others. A line whose file is not listed, such as
        // ir.WAV, is still recorded as asked for, but its start fails.
        for (char const* file : {"sa.WAV", "ia.WAV", "ca.WAV", "qa.WAV", "qla.WAV", "xa.WAV", "qia.WAV",
                                 "sr.WAV", "sk.WAV", "taunts\\tauam03.wav", "taunts\\tauka01.wav"})
            Model().files.insert(file);
    }
    // Undoes SetUp from the top down: the lines go first, then the two streams, then the streamer
    // and the audio system they run on.
    void TearDown() override {
        Speech_Free_All();
        Speech_Shutdown();
        Aux_Stream_Shutdown();
        AudioStreamerDeinit();
        AudioCloseDown();
        AudioMainDevice = nullptr;
        Model().on = false;
        sound_test::ForwardAudioWraps = false;
        // The layout switches are globals of the engine; cleared here, they cannot carry the other
        // layout into the next test.
        tv2port_original_save_mode = 0;
        tv2port_original_write_mode = 0;
    }
    // The old lines are freed first, so that indexes count from 0 in the order of the new
    // [DialogList].
    static void Read(char const* text) {
        Speech_Free_All();
        HXINIClass ini;
        BufferStraw straw(text, int(std::strlen(text)));
        ini.Load(straw, false);
        VoxClass::Process(ini);
    }
    static int Index(char const* name) {
        return int(Vox_From_Name(name));
    }
    static VoxClass* Line(char const* name) {
        return VoxClass::Find(name);
    }
    // With -1 the line's own Type and Priority stand. Ask("Q", VOX_STANDARD) therefore overrides
    // the type and keeps the priority NORMAL.
    static void Ask(char const* name, int type = -1, int priority = -1) {
        VoxClass::Play(name, type, priority);
    }
    // One step of the engine's regular speech service, which has another name in each edition. A
    // waiting line can start here once the clock has passed the pause.
    static void Service() {
#if TV2_EDITION_QM
        Speak_AI();
#else
        Speech_Service();
#endif
    }
    // The lines waiting, in the order the queue would speak them.
    static std::vector<std::string> Waiting() {
        std::vector<std::string> out;
        auto from = [&](ListNode& head) {
            // The cast from node to entry holds because Link lies at the very start of
            // SpeechEntry.
            for (ListNode* n = ListFirstItem(&head); n != nullptr; n = ListNodeNext(n))
                out.push_back(reinterpret_cast<SpeechEntry*>(n)->Line->Name);
        };
        from(SpeechQueuedList);
        from(SpeechUrgentList);
        if (SpeechPending != nullptr) out.push_back(SpeechPending->Line->Name);
        // The QUEUE lists are indexed by priority, so counting down puts a NORMAL line before a
        // LOW one even if the LOW one was asked for first.
        for (int p = 3; p >= 0; --p) from(SpeechLists[p]);
        return out;
    }
    // File names in the order the stream was asked to play them, including those whose start
    // failed.
    static std::vector<std::string> Played() {
        return Model().Played(SpeechStream);
    }
    // The stream ends its line, and the clock moves past the pause.
    static void Line_Ends(uint64_t after = 501) {
        // The pause is 500 ms and has to be exceeded, hence the default of 501. Passing 0 ends the
        // line without moving the clock, for tests that step through the pause themselves.
        Model().End(SpeechStream);
        Model().now += after;
    }

    static tv2port::Host host;
};
tv2port::Host Speech::host{};

using Names = std::vector<std::string>;

TEST_F(Speech, TheIniGivesEachLineItsSettings) {
#if TV2_EDITION_QM
    ASSERT_EQ(VoxArray.Count(), 10) << "\"std\" is the line \"Std\" read again";
#else
    ASSERT_EQ(Voxs.Count(), 10);
#endif
    struct Case {
        char const* name;
        int type, priority;
        char const* allied;
        char const* russian;
    } const cases[] = {
        {"Std", VOX_STANDARD, VOX_NORMAL, "sa", "sr"},
        {"StdImp", VOX_STANDARD, VOX_IMPORTANT, "ia", "ir"},
        {"StdCrit", VOX_STANDARD, VOX_CRITICAL, "ca", ""},
        {"Q", VOX_QUEUE, VOX_NORMAL, "qa", ""},
        {"QLow", VOX_QUEUE, VOX_LOW, "qla", ""},
        {"Intr", VOX_INTERRUPT, VOX_NORMAL, "xa", ""},
        {"QI", VOX_QUEUED_INTERRUPT, VOX_NORMAL, "qia", ""},
        {"Bare", VOX_STANDARD, VOX_NORMAL, "", ""},
        // Unknown words leave the defaults.
        {"Odd", VOX_STANDARD, VOX_NORMAL, "odd", ""},
        // A name of 40 or more characters names its line, and its section, by the first 39.
        {"ThisLineNameIsFarLongerThanTheThirtyNin", VOX_STANDARD, VOX_NORMAL, "long", "ABCDEFGH"},
    };
    for (Case const& c : cases) {
        VoxClass* const line = Line(c.name);
        ASSERT_NE(line, nullptr) << c.name;
        EXPECT_EQ(line->Type, c.type) << c.name;
        EXPECT_EQ(line->Priority, c.priority) << c.name;
        EXPECT_STREQ(line->Allied, c.allied) << c.name;
        // A file name keeps eight characters: the eleven of ABCDEFGHIJK in the INI are read as
        // ABCDEFGH.
        EXPECT_STREQ(line->Russian, c.russian) << c.name;
        EXPECT_EQ(line->State, VOX_IDLE) << c.name;
    }
    EXPECT_FLOAT_EQ(Line("Q")->Volume, 0.5f);
    EXPECT_FLOAT_EQ(Line("Bare")->Volume, 1.0f);
#if TV2_EDITION_QM
    EXPECT_STREQ(Line("Std")->Kaldor, "sk");
#endif
}

TEST_F(Speech, NamesAndIndexesOutsideTheListAnswerNothing) {
    // The two name functions word their answer for a bad index differently, with and without the
    // angle brackets. Index 10 is the first bad one above, since ten lines take 0 to 9.
    EXPECT_STREQ(Vox_Name(-5), "<none>");
    EXPECT_STREQ(VoxClass::Name_From(-5), "none");
    EXPECT_STREQ(Vox_Name(10), "<none>");
    EXPECT_STREQ(Vox_Name(Index("Q")), "Q");
    EXPECT_EQ(Vox_From_Name(nullptr), VOX_NONE);
    // Names are matched without regard to case, which is also why "std" in the INI finds the line
    // Std.
    EXPECT_EQ(Vox_From_Name("qlow"), Index("QLow"));
    EXPECT_EQ(VoxClass::Find("<NONE>"), nullptr);
    // Indexes follow the [DialogList] order, so the line of key 6 has index 6.
    EXPECT_EQ(VoxClass::Index_Of(Line("QI")), 6);
    // An index that names no line counts as finished, so code that waits for a line to end does
    // not wait forever on a bad one.
    EXPECT_TRUE(Is_Speech_Finished(-1));
    EXPECT_TRUE(Is_Speech_Finished(99));
    EXPECT_EQ(VoxClass::Play(nullptr), 0);
    Ask("NoSuchLine");
    EXPECT_TRUE(Played().empty());
}

// Suspended, so that nothing starts and the lists show what the rules kept.
TEST_F(Speech, QueueRulesByTypeAndPriority) {
    Theme_Suspend();
    Ask("Q");
    Ask("Q");
    EXPECT_EQ(Waiting(), (Names{"Q"})) << "the same QUEUE line waits once";
    Ask("Q", VOX_STANDARD);
    EXPECT_EQ(Waiting(), (Names{"Q", "Q"})) << "asked with another type it waits twice";
    Flush_Speech();

    // Standard lines share a single pending place, SpeechPending. The steps below try it with a
    // lower, an equal and a higher priority.
    Ask("StdImp");
    Ask("Std");
    EXPECT_EQ(Waiting(), (Names{"StdImp"}));
    EXPECT_EQ(Line("Std")->State, VOX_IDLE) << "a NORMAL request is dropped behind an IMPORTANT one";
    Ask("Bare");
    Flush_Speech();
    Ask("Std");
    Ask("Bare");
    EXPECT_EQ(Waiting(), (Names{"Std"})) << "an equal priority does not replace";
    EXPECT_EQ(Line("Bare")->State, VOX_IDLE);
    Ask("StdImp");
    EXPECT_EQ(Waiting(), (Names{"StdImp"})) << "a higher one does, the old line idle";
    EXPECT_EQ(Line("Std")->State, VOX_IDLE);
    // A CRITICAL standard request goes to the urgent list and not to the pending place, so StdImp
    // keeps its place behind it.
    Ask("StdCrit");
    EXPECT_EQ(Waiting(), (Names{"StdCrit", "StdImp"}));
    // The lists link the entries themselves, so the head's first node is the Link inside the entry
    // that Speech_Find returns.
    EXPECT_EQ(ListFirstItem(&SpeechUrgentList), &Speech_Find(Line("StdCrit"))->Link);
    // With the urgent list holding an entry, a standard request is dropped.
    Flush_Speech();
    Ask("StdCrit");
    Ask("Std");
    EXPECT_EQ(Waiting(), (Names{"StdCrit"}));
    EXPECT_EQ(Line("Std")->State, VOX_IDLE);
    Flush_Speech();
    Ask("QI");
    Ask("Std");
    EXPECT_EQ(Waiting(), (Names{"QI"})) << "nor with a queued interrupt waiting";
    EXPECT_EQ(Line("Std")->State, VOX_IDLE);
    // An INTERRUPT request with nothing playing is a standard one.
    Flush_Speech();
    Ask("Intr");
    ASSERT_NE(SpeechPending, nullptr);
    EXPECT_EQ(SpeechPending->Line, Line("Intr"));
    EXPECT_TRUE(Played().empty()) << "suspended, nothing starts";
    // A line that waits counts as speaking, even while the suspend keeps the stream silent.
    EXPECT_TRUE(Is_Speaking());
    Theme_Resume();
    Service();
    EXPECT_EQ(Played(), (Names{"xa.WAV"}));
}

TEST_F(Speech, UrgentAndQueuedInterruptsDiscardThePendingLine) {
    for (char const* first : {"StdCrit", "QI"}) {
        SCOPED_TRACE(first);
        Theme_Suspend();
        Ask("Std");
        // Queued before the urgent one arrives: the rules keep both until one starts.
        ASSERT_NE(SpeechPending, nullptr);
        // Enqueued directly with the line's own type and priority, past the checks that Play
        // makes, so that the pending Std is sure to be there when the line starts.
        Speech_Enqueue(Line(first), Line(first)->Type, Line(first)->Priority);
        Theme_Resume();
        // No line is playing in the first round; the call is here for its 501 ms, which take the
        // clock past any pause.
        Line_Ends();
        Service();
        EXPECT_EQ(SpeechPlaying, Line(first));
        EXPECT_EQ(Line(first)->State, VOX_PLAYING);
        EXPECT_EQ(SpeechPending, nullptr);
        EXPECT_EQ(Line("Std")->State, VOX_IDLE);
        // Leaves the stream without a line, so the second round starts from the same state as the
        // first.
        Speech_Stop(true);
    }
}

TEST_F(Speech, OneLineAtATimeWithTheGapAfterTheStreamsEnd) {
    Ask("Q");
    EXPECT_EQ(Played(), (Names{"qa.WAV"})) << "a free stream starts the line at once";
    EXPECT_EQ(SpeechDelay, 500u);
    Ask("QLow");
    Ask("Q");
    EXPECT_EQ(Waiting(), (Names{"QLow"})) << "the line playing is not queued again";
    // Asked for after QLow, yet it takes the pending place, which is served before the QUEUE
    // lists.
    Ask("StdImp");
    Service();
    EXPECT_EQ(Played().size(), 1u);
    // With the end at time T, the service at T + 500 starts nothing and the one at T + 501 starts
    // the next line. A comparison that let 500 through would fail here.
    Line_Ends(0);
    Model().now += 500;
    Service();
    EXPECT_EQ(Played().size(), 1u) << "500 ms after the end is not yet past it";
    // The line keeps its PLAYING state through the pause and becomes idle when the service moves
    // on.
    EXPECT_EQ(Line("Q")->State, VOX_PLAYING);
    Model().now += 1;
    Service();
    EXPECT_EQ(Played(), (Names{"qa.WAV", "ia.WAV"})) << "the pending line before the queued one";
    EXPECT_EQ(Line("Q")->State, VOX_IDLE);
    Line_Ends();
    Service();
    EXPECT_EQ(Played(), (Names{"qa.WAV", "ia.WAV", "qla.WAV"}));
    // The service after the last line has nothing to start, and it is this call that clears
    // SpeechPlaying.
    Line_Ends();
    Service();
    EXPECT_EQ(SpeechPlaying, nullptr);
    EXPECT_FALSE(Is_Speaking());
    EXPECT_TRUE(Is_Speech_Finished(Index("QLow")));
}

TEST_F(Speech, AnInterruptCutsThePlayingLineAndEmptiesTheQueue) {
    Ask("Std");
    ASSERT_EQ(SpeechPlaying, Line("Std"));
    // The suspend keeps all four requests in their lists while Std is still the playing line, so
    // the interrupt finds something in each kind of list it must empty.
    Theme_Suspend();
    Ask("Q");
    Ask("QLow");
    Ask("QI");
    Ask("StdCrit");
    Theme_Resume();
    Ask("Intr");
    EXPECT_EQ(Line("Std")->State, VOX_IDLE);
    // A line that is cut off leaves no pause behind it, unlike the 500 ms after a line that ends
    // by itself.
    EXPECT_EQ(SpeechDelay, 0u);
    for (char const* line : {"Q", "QLow", "QI", "StdCrit"}) EXPECT_EQ(Line(line)->State, VOX_IDLE) << line;
    // Stopped on this very millisecond: the new line starts on the next one, without the pause.
    EXPECT_EQ(Waiting(), (Names{"Intr"}));
    // The clock must be later than the stop plus the delay. Stopped at T with a delay of 0, the
    // service can start the new line from T + 1.
    Model().now += 1;
    Service();
    EXPECT_EQ(Played(), (Names{"sa.WAV", "xa.WAV"}));
    EXPECT_TRUE(Waiting().empty());
}

TEST_F(Speech, HoldsIgnoreRequestsAndSuspendsDelayThem) {
    // A hold throws requests away for good: nothing that was asked for under it turns up once it
    // is removed. A suspend, tried further down, keeps them.
    Add_Speech_Hold();
    Ask("Q");
    Ask("Std");
    EXPECT_TRUE(Waiting().empty());
    EXPECT_TRUE(Played().empty());
    Remove_Speech_Hold();
    // One removal more than there were holds. A count of -1 would swallow the next hold, so it
    // stops at 0.
    Remove_Speech_Hold();
    EXPECT_EQ(SpeechHold, 0) << "not below 0";
    Theme_Suspend();
    EXPECT_EQ(Model().Of(SpeechStream).pauses, 1);
    Ask("Q");
    EXPECT_EQ(Waiting(), (Names{"Q"}));
    EXPECT_TRUE(Played().empty());
    Theme_Resume();
    // The suspend count has the same floor as the hold count.
    Theme_Resume();
    EXPECT_EQ(SpeechSuspend, 0);
    Service();
    EXPECT_EQ(Played(), (Names{"qa.WAV"}));
    // Reset ends both counts.
    Add_Speech_Hold();
    Theme_Suspend();
    Speech_Reset();
    EXPECT_EQ(SpeechHold, 0);
    EXPECT_EQ(SpeechSuspend, 0);
    EXPECT_EQ(SpeechPlaying, nullptr);
}

TEST_F(Speech, SilencingDropsEveryWaitingRequestButNotThePlayingLine) {
    // Starts at once on the free stream, so Q is the playing line for the rest of the test.
    Ask("Q");
    Theme_Suspend();
    Ask("QLow");
    // The same line now waits twice, once in its QUEUE list and once as the pending standard line.
    // Silencing has to find both.
    Ask("QLow", VOX_STANDARD);
    Ask("QI");
    // Neither another type nor CRITICAL gets a line queued while it is the one playing.
    Ask("Q", VOX_STANDARD, VOX_CRITICAL);
    EXPECT_EQ(Waiting(), (Names{"QI", "QLow", "QLow"})) << "the line playing is not queued";
    VoxClass::SilenceIndex(Index("QLow"));
    EXPECT_EQ(Waiting(), (Names{"QI"}));
    EXPECT_EQ(Line("QLow")->State, VOX_IDLE);
    // Q has no waiting request, and the one playing is left to finish.
    VoxClass::SilenceIndex(Index("Q"));
    EXPECT_EQ(Waiting(), (Names{"QI"}));
    EXPECT_EQ(SpeechPlaying, Line("Q"));
    // Indexes below and above the list name no line; the calls have to return without touching
    // anything.
    VoxClass::SilenceIndex(-1);
    VoxClass::SilenceIndex(42);
}

TEST_F(Speech, APlayThatFailsLeavesTheLineIdle) {
    // With no files in the model, every start that follows fails.
    Model().files.clear();
    Ask("Q");
    // The model records the attempt, so the name shows up here although nothing plays; the checks
    // below tell the two apart.
    EXPECT_EQ(Played(), (Names{"qa.WAV"}));
    EXPECT_EQ(SpeechPlaying, nullptr);
    EXPECT_EQ(Line("Q")->State, VOX_IDLE);
    EXPECT_FALSE(Is_Speaking());
    Ask("Bare");
    EXPECT_EQ(Played().back(), ".WAV") << "a line without a file for the voice set";
}

TEST_F(Speech, TheVoiceSetChoosesTheFile) {
#if TV2_EDITION_QM
    struct Case {
        int index;
        char const* file;
    } const cases[] = {{-1, "sa.WAV"}, {0, "sa.WAV"}, {1, "sr.WAV"}, {2, "sk.WAV"}, {7, "sk.WAV"}};
    for (Case const& c : cases) {
        Set_EVA_Index(c.index);
        // An index of -1 is stored as 0. Other values are stored as given, so 7 stays 7 and yet
        // speaks from the third set, as 2 does.
        EXPECT_EQ(SpeechEVAIndex, c.index == -1 ? 0 : c.index);
        // The line of the round before is stopped and the clock taken past the pause, so that Ask
        // starts the file at once and not on a later service.
        Speech_Stop(true);
        Line_Ends();
        Ask("Std");
        EXPECT_EQ(Played().back(), c.file) << c.index;
    }
#else
    struct Case {
        int side;
        char const* file;
    } const cases[] = {{1, "sr.WAV"}, {0, "sa.WAV"}, {2, "sr.WAV"}};
    // Side 0 speaks the Allied file and the other sides tried, 1 and 2, the Russian one. Starting
    // with 1 makes the first round a real change from the side chosen in SetUp.
    for (Case const& c : cases) {
        Speech_Set_Side(c.side);
        Speech_Stop(true);
        Line_Ends();
        Ask("Std");
        EXPECT_EQ(Played().back(), c.file) << c.side;
    }
#endif
}

TEST_F(Speech, TauntsPlayByCodeOnTheirOwnStream) {
    // The high four bits of a code choose the set and the low four the number in it: 0x03 is set
    // 0, number 3, which gives tauam03.
    EXPECT_EQ(Play_Taunt(0x03), 1);
    EXPECT_EQ(Model().Played(AuxStream), (Names{"taunts\\tauam03.wav"}));
    // Numbers run from 1 to 8 and sets end at 8 or 9 by edition. So 0x10 and 0x00 fail on number
    // 0, 0x19 on number 9, and 0xA1 and 0xF8 on sets 10 and 15.
    for (unsigned char refused : {0x10, 0x19, 0xA1, 0x00, 0xF8})
        EXPECT_EQ(Play_Taunt(refused), 0) << int(refused);
    // A refused code does not reach the stream at all, unlike a good code whose file is missing,
    // which is recorded further down.
    EXPECT_EQ(Model().Played(AuxStream).size(), 1u);
#if TV2_EDITION_QM
    // Set 9 exists in this edition alone; the other one refuses the same code before any file is
    // tried.
    EXPECT_EQ(Play_Taunt(0x91), 1);
    EXPECT_EQ(Model().Played(AuxStream).back(), "taunts\\tauka01.wav");
#else
    EXPECT_EQ(Play_Taunt(0x91), 0);
    EXPECT_EQ(Model().Played(AuxStream).size(), 1u);
#endif
    EXPECT_EQ(Play_Taunt(0x88), 0) << "the file of set 8, number 8 is not there";
    EXPECT_EQ(Model().Played(AuxStream).back(), "taunts\\tauru08.wav");
    Aux_Stream_Hold();
    EXPECT_EQ(Play_Taunt(0x03), 0);
    Aux_Stream_Unblock();
    // One more than the holds taken; the count stays at 0, so the taunt after it plays.
    Aux_Stream_Unblock();
    EXPECT_EQ(AuxStreamHold, 0);
    EXPECT_EQ(Play_Taunt(0x03), 1);
    EXPECT_TRUE(Played().empty()) << "nothing on the speech stream";
}

TEST_F(Speech, TheGamesPauseSuspendsSpeechAndTaunts) {
    Ask("Q");
    Audio_Pause_All();
    EXPECT_EQ(SpeechSuspend, 1);
    EXPECT_EQ(Model().Of(SpeechStream).pauses, 1);
    EXPECT_EQ(Model().Of(AuxStream).pauses, 1);
    EXPECT_FALSE(AudioStreamerIsPlaying(SpeechStream));
    // A second suspend on top of the one from the game's pause. Both have to be taken back before
    // a line can start.
    Theme_Suspend();
    Ask("QLow");
    // The line ends and its pause runs out while speech is suspended, so the suspend alone keeps
    // QLow from starting.
    Line_Ends();
    Service();
    EXPECT_EQ(Played().size(), 1u);
    Audio_Resume_All();
    Theme_Resume();
    EXPECT_EQ(SpeechSuspend, 0);
    EXPECT_EQ(Model().Of(AuxStream).pauses, 0);
    Service();
    EXPECT_EQ(Played(), (Names{"qa.WAV", "qla.WAV"}));
}

// Copies the words in the machine's own byte order, four bytes each, to build a block for
// Speech_Load.
std::vector<unsigned char> Words(std::vector<uint32_t> const& words) {
    std::vector<unsigned char> out(words.size() * 4);
    std::memcpy(out.data(), words.data(), out.size());
    return out;
}

TEST_F(Speech, TheSavedBlockHoldsNoItems) {
    Theme_Suspend();
    Ask("Q");
    Ask("StdImp");
    tv2test::MemoryStream stream;
    EXPECT_EQ(Speech_Save(&stream), S_OK);
    // Eight bytes, the start tag and the end tag, although two lines are waiting: the queue is not
    // written.
    EXPECT_EQ(stream.bytes(), (std::vector<unsigned char>{0x53, 0x78, 0x6F, 0x56, 0x45, 0x78, 0x6F, 0x56}));
    stream.rewind();
    EXPECT_EQ(Speech_Load(&stream), S_OK);
    EXPECT_TRUE(Waiting().empty()) << "loading empties the queue";
    EXPECT_EQ(Line("Q")->State, VOX_IDLE);
}

TEST_F(Speech, LoadingEnqueuesTheItemsItFinds) {
    Theme_Suspend();
    uint32_t const q = uint32_t(Index("Q")), imp = uint32_t(Index("StdImp"));
    // An item is four words: its tag, the line's index, the type and the priority.
    std::vector<uint32_t> const two = {
        SPEECH_TAG_START, SPEECH_TAG_ITEM, q, VOX_QUEUE, VOX_NORMAL, SPEECH_TAG_ITEM, imp, 0, 2};
    {
        std::vector<uint32_t> words = two;
        words.push_back(SPEECH_TAG_END);
        words.push_back(0xDEADBEEF);
        tv2test::MemoryStream stream(Words(words));
        // Play would ignore requests under this hold, but loading puts its items straight into the
        // queue.
        Add_Speech_Hold();
        EXPECT_EQ(Speech_Load(&stream), S_OK);
        Remove_Speech_Hold();
        EXPECT_EQ(Waiting(), (Names{"StdImp", "Q"})) << "no hold check";
        // One start word, two items of four words and the end tag make 10 words, or 40 bytes, of
        // the 44 in the stream.
        EXPECT_EQ(stream.position(), 40u) << "nothing read past the end tag";
    }
    {
        std::vector<uint32_t> words = two;
        words.push_back(0x12345678);
        words.push_back(SPEECH_TAG_END);
        tv2test::MemoryStream stream(Words(words));
        // An unknown tag fails the load with E_FAIL, and the end tag behind it is not reached.
        EXPECT_EQ(Speech_Load(&stream), HRESULT(0x80004005));
        EXPECT_EQ(Waiting(), (Names{"StdImp", "Q"})) << "the items before an unknown tag stay";
    }
    {
        tv2test::MemoryStream stream(Words({0x566F7854, SPEECH_TAG_ITEM, q, 1, 1, SPEECH_TAG_END}));
        // A block that does not open with the start tag is no error. The queue left by the load
        // before is emptied all the same.
        EXPECT_EQ(Speech_Load(&stream), S_OK);
        EXPECT_TRUE(Waiting().empty());
        EXPECT_EQ(stream.position(), 4u) << "only the first word is read";
    }
    {
        // A QUEUE item of priority 7 names no list: dropped; so are lines outside the list.
        tv2test::MemoryStream stream(
            Words({SPEECH_TAG_START, SPEECH_TAG_ITEM, q, VOX_QUEUE, 7, SPEECH_TAG_ITEM, 99, 0, 1,
                   SPEECH_TAG_ITEM, 0xFFFFFFFF, 0, 1, SPEECH_TAG_END}));
        // Index 99 lies beyond the ten lines, and 0xFFFFFFFF is -1 as a signed index. Bad items
        // are skipped one by one, and the load itself succeeds.
        EXPECT_EQ(Speech_Load(&stream), S_OK);
        EXPECT_TRUE(Waiting().empty());
        // An item dropped for its priority must not leave its line marked as waiting.
        EXPECT_EQ(Line("Q")->State, VOX_IDLE);
    }
    {
        // Cut in an item: the stream's failure, nothing of the item queued.
        std::vector<unsigned char> cut = Words({SPEECH_TAG_START, SPEECH_TAG_ITEM, q, VOX_QUEUE});
        tv2test::MemoryStream stream(cut);
        // The item has its tag, index and type, but the stream ends where the priority should be.
        EXPECT_NE(Speech_Load(&stream), S_OK);
        EXPECT_TRUE(Waiting().empty());
    }
}

TEST_F(Speech, TheWindowsLayoutGivesTheSameQueue) {
    Theme_Suspend();
    std::vector<uint32_t> const words = {
        SPEECH_TAG_START, SPEECH_TAG_ITEM,       uint32_t(Index("QLow")), VOX_QUEUE, 0,
        SPEECH_TAG_ITEM,  uint32_t(Index("QI")), VOX_QUEUED_INTERRUPT,    1,         SPEECH_TAG_END};
    // What the loads print to stderr is captured, then dropped, and is not part of the test.
    testing::internal::CaptureStderr();
    tv2port_original_save_mode = 1;
    tv2test::MemoryStream stream(Words(words));
    EXPECT_EQ(Speech_Load(&stream), S_OK);
    tv2port_original_save_mode = 0;
    // Copied before the second load, which empties the queue it describes.
    std::vector<std::string> const windows = Waiting();
    tv2test::MemoryStream native(Words(words));
    EXPECT_EQ(Speech_Load(&native), S_OK);
    testing::internal::GetCapturedStderr();
    // QLow comes first in the block, but the queue's order decides, and it puts the queued
    // interrupt ahead.
    EXPECT_EQ(windows, (Names{"QI", "QLow"}));
    EXPECT_EQ(Waiting(), windows);
    tv2test::MemoryStream out;
    tv2port_original_write_mode = 1;
    EXPECT_EQ(Speech_Save(&out), S_OK);
    tv2port_original_write_mode = 0;
    EXPECT_EQ(out.bytes(), (std::vector<unsigned char>{0x53, 0x78, 0x6F, 0x56, 0x45, 0x78, 0x6F, 0x56}));
}

// The audio interface's start-up makes both streams through the speech's own set-up, and its
// shutdown ends them; without a device neither exists and requests do nothing.
TEST(SpeechWithTheAudio, TheAudioStartUpMakesBothStreamsAndTheShutdownEndsThem) {
    // Static for the same reason as the fixture's host: its address is handed over and must stay
    // good after the test returns.
    static tv2port::Host audio_host{};
    audio_host.open_audio = Open_Device;
    tv2port::set_host(&audio_host);
    sound_test::ForwardAudioWraps = true;
    Model() = sound_test::StreamerModel{};
    ASSERT_TRUE(Audio_Init(1));
    ASSERT_NE(SpeechStream, nullptr);
    ASSERT_NE(AuxStream, nullptr);
    EXPECT_STREQ(AudioStreamerName(SpeechStream), "VUZ Stream");
    EXPECT_STREQ(AudioStreamerName(AuxStream), "Taunt Stream");
    EXPECT_EQ(SpeechStream->channel->classAttribs, AudioVoiceAttribs);
    EXPECT_EQ(SpeechStream->channel->fadeAttribs, AudioGroupAttribs2);
    EXPECT_EQ(SpeechStream->bufferTime, AUDIO_STREAMER_MIN_TIME) << "a ring of 3000 ms is raised";
    EXPECT_EQ(SpeechEnabled, 1);
    Audio_Shutdown();
    EXPECT_EQ(SpeechStream, nullptr);
    EXPECT_EQ(AuxStream, nullptr);

    // Started again without a device. Both pointers must stay null and not keep the streams of the
    // first start.
    ASSERT_TRUE(Audio_Init(0));
    EXPECT_EQ(SpeechStream, nullptr);
    EXPECT_EQ(AuxStream, nullptr);
    Speech_Free_All();
    {
        // The constructor enters the line in the list, so Play finds it by name without an INI.
        // The braces end its life before the shutdown below.
        VoxClass line("Alone");
        VoxClass::Play("Alone");
        EXPECT_EQ(Speech_Find(&line), nullptr);
        EXPECT_FALSE(Is_Speaking());
        EXPECT_EQ(Play_Taunt(0x03), 0);
    }
    Audio_Shutdown();
    sound_test::ForwardAudioWraps = false;
}

} // namespace vox_test
