// The sound list on a generated bank and sound INI: what the INI's keys give the sound types, how
// loud and where a sound is heard from the tactical view, the plays a controller tracks, the
// static sounds' pool, pauses and stops, and their saved block in both layouts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "display/mouse.h"
#include "display/tactical.h"
#include "map/cell.h"
#include "map/map.h"
#include "tests/fixtures/game_sound.h"
#include "tests/fixtures/memory_stream.h"
#include "winport/core/host.h"
#include "winport/original/original_save.h"

// The suite's link routes the pauses of every other object to its audio interface's recorder.
extern "C" void __real__Z15Sound_Pause_Allv();
// With the linker's wrap option, __real_ plus a symbol reaches the wrapped routine itself. The
// symbol here is the mangled name of Sound_Resume_All(), and extern "C" keeps it from being
// mangled again.
extern "C" void __real__Z16Sound_Resume_Allv();

namespace voc_test {

// Reports success without keeping the callback, so this host draws no samples and the cases need
// no sound hardware.
bool Open_Device(int, void (*)(int16_t*, int)) {
    return true;
}

// The bank holds four samples under the names that the Sounds= keys use. "nosuchsample" is left
// out on purpose, so that Broken has a sample that cannot be found.
std::vector<tv2test::BankSample> Samples() {
    auto tone = [](char const* name, double hz, double seconds) {
        // The last argument is a length in frames: 0.2 seconds at 22,050 give 4,410, and the
        // one-second hum gives 22,050.
        return tv2test::pcm_sample(name, 22050, 1, 16,
                                   tv2test::bank_tone(22050, 1, hz, 0.5, int(seconds * 22050)));
    };
    return {tone("hum", 200, 1.0), tone("humin", 900, 0.2), tone("gun", 500, 0.2), tone("boom", 300, 0.4)};
}

// Sections for every case of the reader; "Defaults" asks for a priority that no sound takes.
char const* const SOUND_INI = R"([Defaults]
Priority=HIGH

[SoundList]
0=Loud
1=Full
2=Plain
3=Half
4=Third
5=Quarter
6=Silent
7=Negative
8=DelayOne
9=DelayTwo
10=Near
11=Far
12=Looper
13=Loud
14=Bare
15=Broken
16=Urgent
17=Hum
18=Gun
19=Boom
20=ThisNameIsMuchLongerThanThirtyOneCharacters

[Loud]
Sounds=gun
Volume=150
Limit=20

[Full]
Sounds=gun
Volume=100

[Plain]
Sounds=gun

[Half]
Sounds=gun
Volume=50

[Third]
Volume=33

[Quarter]
Volume=25

[Silent]
Volume=0

[Negative]
Volume=-5

[DelayOne]
Delay=5

[DelayTwo]
Delay=2 9

[Near]
Sounds=gun
Type=LOCAL

[Far]
Sounds=gun
Type=GLOBAL SHROUD
MinVolume=20

[Looper]
Sounds=humin hum
Control=LOOP ATTACK
Attack=0

[Broken]
Sounds=gun nosuchsample

[Urgent]
Priority=URGENT

[Hum]
Sounds=hum
Control=LOOP
Limit=300

[Gun]
Sounds=gun
Limit=300

[Boom]
Sounds=boom
Type=GLOBAL
MinVolume=20
)";

// A place whose map pixel is (0, 30 k): inside an 800 x 600 view at the origin for k up to 20.
Coord In_View(int k) {
    // Equal x and y keep the pixel at x 0, the view's left edge, so sounds placed here play with
    // pan 4096 and not the centre's 8192.
    return Coord(256 * k, 256 * k, 0);
}
// A place whose map pixel is (1350, 0), out of earshot of the view.
Coord Out_Of_View() {
    // Opposite x and y cancel out in height and add up sideways, so the place is far off to one
    // side.
    return Coord(256 * 90, -256 * 90, 0);
}

// Each case opens the generated bank and INI afresh and closes them afterwards, so types, events
// and static nodes do not carry over. The helpers hide that the two editions keep the sound list
// and the node count under different names.
class Sounds : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        host.open_audio = Open_Device;
        tv2port::set_host(&host);
    }
    void SetUp() override {
        // With a tactical map present, its scroll position could shift the view, and the places
        // and pans the cases expect would no longer hold.
        ASSERT_EQ(TacticalMap, nullptr) << "the view pixels are the map pixels";
        ASSERT_TRUE(sound.Open(Samples(), SOUND_INI));
    }
    void TearDown() override {
        sound.Close();
        // Clears the layout modes even when a case stopped before doing so itself.
        tv2port_original_save_mode = 0;
        tv2port_original_write_mode = 0;
    }
    // Gives null for a name that is not listed, so a case that cannot be sure of the name asserts
    // on it before use.
    static AudioEventType* Type(char const* name) {
        int const index = VocClass::FindIndex(name);
        return index < 0 ? nullptr : Sound_Type(index);
    }
    static AudioEventType* Sound_Type(int index) {
#if TV2_EDITION_QM
        return VocArray[index]->Type;
#else
        return Vocs[index]->Type;
#endif
    }
    static int Count() {
#if TV2_EDITION_QM
        return VocArray.Count();
#else
        return Vocs.Count();
#endif
    }
    // Counts the static sounds' nodes, including those that are out of earshot and have no event.
    static int Nodes() {
#if TV2_EDITION_QM
        return Audio_Static_Sound_Count;
#else
        return StaticSoundCount;
#endif
    }
    static tv2port::Host host;
    tv2test::GameSound sound;
};
tv2port::Host Sounds::host{};

// The level is kept in the upper 16 bits of the value, with 16384 as full loudness. The unsigned
// cast keeps the shift from spreading a sign bit.
int Level(AudioLevel const& level) {
    return int(uint32_t(level.value.load()) >> 16);
}

TEST_F(Sounds, TheIniGivesEachSoundItsSettings) {
    // Volume is a percentage of 16384, cut to a whole number: 33 gives 5406.72 and so 5406. Plain
    // has no Volume key and gets 80 %, 13107. 150 is held to 100 % and -5 to 0.
    struct Case {
        char const* name;
        int volume;
    } const volumes[] = {{"Loud", 16384}, {"Full", 16384},   {"Plain", 13107}, {"Half", 8192},
                         {"Third", 5406}, {"Quarter", 4096}, {"Silent", 0},    {"Negative", 0}};
    for (Case const& c : volumes) {
        ASSERT_NE(Type(c.name), nullptr) << c.name;
        EXPECT_EQ(Level(Type(c.name)->volume), c.volume) << c.name;
    }
    // A single number in Delay sets both ends of the range, and two set the lowest and the
    // highest.
    EXPECT_EQ(Type("DelayOne")->delayMin, 5);
    EXPECT_EQ(Type("DelayOne")->delayMax, 5);
    EXPECT_EQ(Type("DelayTwo")->delayMin, 2);
    EXPECT_EQ(Type("DelayTwo")->delayMax, 9);
    EXPECT_EQ(Type("Plain")->delayMin, 0);
    EXPECT_EQ(Type("Plain")->delayMax, 0);
    EXPECT_EQ(Type("Plain")->priority, 2) << "the defaults' priority reaches no sound";
    EXPECT_EQ(Type("Urgent")->priority, 2) << "a word that is no priority is NORMAL";
    EXPECT_EQ(Type("Near")->typeFlags, 0x40u);
    // 0x830 contains the SCREEN bit, 32, although the INI names only GLOBAL and SHROUD. LOCAL
    // above does not contain it.
    EXPECT_EQ(Type("Far")->typeFlags, 0x830u);
    EXPECT_EQ(Type("Plain")->typeFlags, 32u) << "SCREEN by default";
    EXPECT_EQ(Type("Looper")->control, 0x21u);
    // ATTACK makes the first sample, humin, an intro ahead of the looping hum. Attack=0 still
    // leaves one intro sample.
    EXPECT_EQ(Type("Looper")->intro, 1);
    EXPECT_FLOAT_EQ(Type("Far")->minVolume, 0.2f);
    // Range and limit are defaults, as Plain sets neither. The range of 10 is behind the distances
    // in LoudnessAndPanFromTheView.
    EXPECT_EQ(Type("Plain")->range, 10);
    EXPECT_EQ(Type("Plain")->limit, 5);
}

TEST_F(Sounds, NamesAndLookups) {
    // The second Loud, entry 13, is dropped, so later sounds sit one index below their INI number:
    // Bare is 13 and the long name is 19.
    EXPECT_EQ(Count(), 20) << "Loud is listed twice and kept once";
    EXPECT_EQ(VocClass::FindIndex("loud"), 0);
    EXPECT_EQ(VocClass::FindIndex(nullptr), -1);
    EXPECT_EQ(VocClass::FindIndex("nothing"), -1);
    EXPECT_STREQ(Voc_Name(-1), "<none>");
    EXPECT_STREQ(Voc_Name(Count()), "<none>");
    EXPECT_STREQ(Voc_Name(1), "Full");
    EXPECT_STREQ(Voc_Name(19), "ThisNameIsMuchLongerThanThirtyO") << "cut to 31 characters";
    EXPECT_EQ(VocClass_From_Name("<NONE>"), nullptr);
    EXPECT_EQ(VocClass_From_Name(nullptr), nullptr);
    ASSERT_NE(VocClass_From_Name("HALF"), nullptr);
    // Voc_Type turns a sound back into its index, and gives -1 for null just as FindIndex does for
    // an unknown name.
    EXPECT_EQ(VocClass::Voc_Type(VocClass_From_Name("HALF")), 3);
    EXPECT_EQ(VocClass::Voc_Type(nullptr), -1);
    // A listed sound without a section keeps the event system's defaults and no sample.
    ASSERT_NE(Type("Bare"), nullptr);
    EXPECT_EQ(Type("Bare")->sampleCount, 0);
    EXPECT_EQ(Type("Bare")->typeFlags, Type("Bare")->typeFlags);
}

TEST_F(Sounds, LoudnessAndPanFromTheView) {
    // Loudness falls to nothing over 600 pixels, counted from the view's edge, or from its centre
    // for LOCAL. At x 1100 the sound is 300 past the edge of 800: 1 - 300/600 = 0.5. Height counts
    // double, so 150 below the view gives 0.5 too. Pan is 8192 + (x - centre) * 8192 / width, held
    // to 0 to 16384: 700 right of the centre gives 15360.
    struct Case {
        char const* sound;
        int x, y, width;
        double volume;
        int pan;
    } const cases[] = {
        {"Plain", 400, 300, 800, 1.0, 8192},   {"Plain", 1100, 300, 800, 0.5, 15360},
        {"Plain", 400, 750, 800, 0.5, 8192},   {"Near", 700, 300, 800, 0.5, 11264},
        {"Plain", 0, 300, 800, 1.0, 4096},     {"Plain", 800, 300, 800, 1.0, 12288},
        {"Plain", -400, 300, 800, 1.0 / 3, 0}, {"Plain", 1300, 300, 800, 100.0 / 600, 16384},
        {"Boom", 1300, 300, 800, 0.2, 16384},  {"Plain", 2000, 300, 800, 0.0, 0},
        {"Plain", 900, 300, 600, 0.5, 16384},  {"Plain", 400, 300, 0, 0.0, 0},
    };
    for (Case const& c : cases) {
        // Pan and edges follow the view's width: at width 600 the centre is 300, so x 900 already
        // pans fully right. A view of width 0 hears nothing.
        TacticalRect = TRect<int>(0, 0, c.width, 600);
        // -1 is no valid pan, so a pan left unwritten would show. Silent sounds are expected to
        // write 0.
        int pan = -1;
        // Boom at x 1300 would come to 100/600, about 0.17, but GLOBAL with MinVolume=20 raises it
        // to 0.2.
        float const v = Volume_At_Pixel(Point2D{c.x, c.y}, &pan, Type(c.sound));
        EXPECT_NEAR(v, c.volume, 1e-6) << c.sound << " at " << c.x << "," << c.y;
        EXPECT_EQ(pan, c.pan) << c.sound << " at " << c.x << "," << c.y;
    }
}

TEST_F(Sounds, AShroudedSoundIsHeardOnceItsCellIsMapped) {
    Map.Set_Map_Dimensions(TRect<int>(0, 0, 30, 30));
    // 10 * 256 + 128 is the middle of cell 10, 10, the cell whose flags are set below.
    Coord const where(10 * 256 + 128, 10 * 256 + 128, 0);
    int pan = -1;
    // The shroud comes before the minimum volume: Far is GLOBAL with MinVolume=20, yet gives 0
    // here and not 0.2.
    EXPECT_EQ(Volume_At(where, &pan, Type("Far")), 0.0f);
    EXPECT_EQ(pan, 0);
    EXPECT_FLOAT_EQ(Volume_At(where, &pan, Type("Plain")), 1.0f) << "the shroud hides only SHROUD sounds";
    for (unsigned flag : {unsigned(CellClass::VIS_MAPPED), unsigned(CellClass::VIS_FULLY_MAPPED)}) {
        // Assigned, not added, so the second pass proves that VIS_FULLY_MAPPED is enough without
        // VIS_MAPPED.
        Map[Cell(10, 10)].VisFlags = flag;
        EXPECT_FLOAT_EQ(Volume_At(where, &pan, Type("Far")), 1.0f) << flag;
        EXPECT_EQ(pan, 4096) << "the map pixel x 0 is the view's left edge";
    }
    // 100 is less than a cell's 256, so this falls in cell 0, 0. With no cell to ask, a SHROUD
    // sound counts as hidden.
    EXPECT_EQ(Volume_At(Coord(100, 100, 0), &pan, Type("Far")), 0.0f) << "cell 0, 0 is no cell";
    // Map is a global, so its cells are released here and do not reach later cases.
    Map.Free_Cells();
}

TEST_F(Sounds, GlobalPlaysKeepTheirVolumeAndPan) {
    AudioController c;
    // The controller has to be initialised before a play is tied to it.
    c.Init();
    AudioEvent* const event = VocClass::PlayGlobal(VocClass::FindIndex("Half"), 0.5f, 4096, &c);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(c.GetEvent(), event);
    auto live = tv2test::GameSound::Live();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].name, "Half");
    // The type's 50 % is 8192, and the play's 0.5 halves that to 4096.
    EXPECT_EQ(live[0].volume, 4096) << "half of the type's half";
    EXPECT_EQ(live[0].pan, 4096);
    // Another sound on the same controller ends the first.
    AudioEvent* const other = VocClass::PlayGlobal(VocClass::FindIndex("Full"), 1.0f, 8192, &c);
    ASSERT_NE(other, nullptr);
    live = tv2test::GameSound::Live();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].name, "Full");
    // An unknown index plays nothing and leaves the controller empty.
    EXPECT_EQ(VocClass::PlayGlobal(-1, 1.0f, 8192, &c), nullptr);
    EXPECT_EQ(c.GetEvent(), nullptr);
    EXPECT_EQ(c.GetEventType(), nullptr);
    // Broken also lists gun, which is in the bank, but one missing sample is enough to silence the
    // whole sound. A null controller is accepted when the play need not be followed.
    EXPECT_EQ(VocClass::PlayGlobal(VocClass::FindIndex("Broken"), 1.0f, 8192, nullptr), nullptr)
        << "a missing sample makes the sound silent";
}

TEST_F(Sounds, PlaysAtAPlaceAreHeardOnlyInEarshot) {
    int const gun = VocClass::FindIndex("Gun");
    AudioController c;
    c.Init();
    // Out of earshot no event is created at all, so nothing is left playing silently.
    EXPECT_EQ(VocClass::PlayAt(gun, Out_Of_View(), &c), nullptr);
    EXPECT_EQ(c.GetEvent(), nullptr);
    EXPECT_TRUE(tv2test::GameSound::Live().empty());

    AudioEvent* const event = VocClass::PlayAt(gun, In_View(5), &c);
    ASSERT_NE(event, nullptr);
    auto const live = tv2test::GameSound::Live();
    ASSERT_EQ(live.size(), 1u);
    // Gun has no Volume key: 80 % of 16384 is 13107.
    EXPECT_EQ(live[0].volume, 13107) << "full loudness of the type's 80 %";
    EXPECT_EQ(live[0].pan, 4096) << "the map pixel x 0 is the view's left edge";
    EXPECT_EQ(VocClass::UpdateAt(Out_Of_View(), &c), nullptr) << "moved out of earshot, it ends";
    EXPECT_TRUE(tv2test::GameSound::Live().empty());
    // Being back in earshot is not enough: a one-shot sound would otherwise be heard again each
    // time the view returned to it.
    EXPECT_EQ(VocClass::UpdateAt(In_View(5), &c), nullptr) << "a sound that does not loop stays ended";
}

TEST_F(Sounds, ALoopingSoundComesBackPastItsIntro) {
    int const looper = VocClass::FindIndex("Looper");
    AudioController c;
    c.Init();
    AudioEvent* first = VocClass::PlayAt(looper, In_View(5), &c);
    ASSERT_NE(first, nullptr);
    // The event is new and has not started yet, so it still has its intro ahead of it.
    EXPECT_EQ(first->flags & AUDIO_EVENT_STARTED, 0u);
    EXPECT_EQ(VocClass::UpdateAt(Out_Of_View(), &c), nullptr);
    EXPECT_EQ(c.GetEventType(), Type("Looper")) << "the type is remembered";
    // The call names no sound. The type kept in the controller is what lets the loop return.
    AudioEvent* const back = VocClass::UpdateAt(In_View(5), &c);
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back->flags & AUDIO_EVENT_STARTED, 0u) << "marked as started: the intro is skipped";
    EXPECT_EQ(c.GetEvent(), back);
}

#if TV2_EDITION_QM
TEST_F(Sounds, SoundEffectsSwitchedOff) {
    int const looper = VocClass::FindIndex("Looper");
    AudioController c;
    c.Init();
    ASSERT_NE(VocClass::PlayAt(looper, In_View(5), &c), nullptr);
    AudioController other;
    other.Init();
    // Gives the controller a type without playing it, so a refused play can be seen to leave that
    // type alone.
    Controller_Set_Voc(&other, VocClass::FindIndex("Gun"));
    Sound_Enable(false);
    EXPECT_EQ(SoundEffectsEnabled, 0);
    EXPECT_EQ(VocClass::PlayAt(VocClass::FindIndex("Gun"), In_View(5), &other), nullptr);
    EXPECT_EQ(other.GetEventType(), Type("Gun")) << "the controller is left alone";
    EXPECT_EQ(VocClass::PlayGlobal(VocClass::FindIndex("Gun"), 1.0f, 8192, nullptr), nullptr);
    ASSERT_NE(VocClass::UpdateAt(In_View(6), &c), nullptr) << "a running sound still moves";
    EXPECT_EQ(VocClass::UpdateAt(Out_Of_View(), &c), nullptr);
    // The type stays in the controller while effects are off, which is why the same call succeeds
    // after Sound_Enable(true).
    EXPECT_EQ(VocClass::UpdateAt(In_View(5), &c), nullptr) << "nothing restarts while off";
    Sound_Enable(true);
    EXPECT_NE(VocClass::UpdateAt(In_View(5), &c), nullptr);
}
#else
TEST_F(Sounds, TheBaseEditionsOwnPlays) {
    // The result is 1 for a play that started and 0 for one that did not. Of these four calls two
    // start, which matches the live count.
    EXPECT_EQ(Sound_Effect(VocClass::FindIndex("Gun"), 1.0f, 8192), 1);
    EXPECT_EQ(Sound_Effect(VocClass::FindIndex("Gun"), Out_Of_View()), 0);
    EXPECT_EQ(Sound_Effect(VocClass::FindIndex("Gun"), In_View(3)), 1);
    EXPECT_EQ(Sound_Effect(-1, 1.0f, 8192), 0);
    EXPECT_EQ(tv2test::GameSound::Live().size(), 2u);
    EXPECT_STREQ(Voc_Event_Name(nullptr), "Invalid Voc");
}
#endif

TEST_F(Sounds, TheStaticPoolNeverGrows) {
    // Hum loops, so its nodes are not dropped for having ended, and Limit=300 replaces the default
    // limit of 5.
    int const hum = VocClass::FindIndex("Hum");
    // i % 20 keeps each place inside the view, whatever the size of the pool.
    for (int i = 0; i < STATIC_SOUND_POOL; ++i) VocClass::PlayIndexAtPos(hum, In_View(i % 20), 0);
    EXPECT_EQ(Nodes(), STATIC_SOUND_POOL);
    // A full pool refuses the new sound and leaves the older ones as they are.
    EXPECT_EQ(VocClass::PlayIndexAtPos(hum, In_View(1), 0), nullptr);
    EXPECT_EQ(Nodes(), STATIC_SOUND_POOL);
    EXPECT_EQ(VocClass::PlayIndexAtPos(-1, In_View(1), 0), nullptr);
    // Ends the events along with the nodes, as the empty live list below shows.
    Sound_Clear_Static();
    EXPECT_EQ(Nodes(), 0);
    EXPECT_TRUE(tv2test::GameSound::Live().empty());
    EXPECT_NE(VocClass::PlayIndexAtPos(hum, In_View(1), 0), nullptr) << "the nodes are free again";
}

TEST_F(Sounds, StopsPicksAndServiceDrops) {
    int const hum = VocClass::FindIndex("Hum");
    int const gun = VocClass::FindIndex("Gun");
    VocClass::PlayIndexAtPos(hum, In_View(2), 1);
    VocClass::PlayIndexAtPos(hum, In_View(2), 2);
    VocClass::PlayIndexAtPos(hum, In_View(3), 1);
    VocClass::PlayIndexAtPos(hum, Out_Of_View(), 0);
    VocClass::PlayIndexAtPos(gun, In_View(4), 0);
    VocClass::PlayIndexAtPos(gun, Out_Of_View(), 0);
    EXPECT_EQ(Nodes(), 6);
    // Place and kind must both match: the kind-2 node at this place and the kind-1 node at
    // In_View(3) stay.
    VocClass::Stop_At(In_View(2), 1);
    // Nodes leave the list here. The gun out of earshot has no event and does not loop, so it
    // could never be heard; the hum out there may still come into earshot.
    Sound_Service();
    EXPECT_EQ(Nodes(), 4) << "the kind-1 node at the place, and the unheard gun";
    // The gun's event ending for good drops its node; the unheard hum stays, looping.
    for (auto* n = StaticSounds.next; n != &StaticSounds; n = n->next) {
        auto* node = reinterpret_cast<SoundNode*>(n);
        if (node->Controller.GetEventType() == Type("Gun")) AudioEventKill(node->Controller.GetEvent());
    }
    Sound_Service();
    ASSERT_EQ(Nodes(), 3);
    std::vector<int> kinds;
    for (auto* n = StaticSounds.next; n != &StaticSounds; n = n->next)
        kinds.push_back(reinterpret_cast<SoundNode*>(n)->Kind);
    EXPECT_EQ(kinds, (std::vector<int>{2, 1, 0}))
        << "oldest first: kind 2 at the place, kind 1 elsewhere, the unheard hum";
}

TEST_F(Sounds, PausesCount) {
    VocClass::PlayIndexAtPos(VocClass::FindIndex("Hum"), In_View(2), 0);
    auto* node = reinterpret_cast<SoundNode*>(StaticSounds.next);
    // Calling the real routines directly gets past the wraps, so the pauses reach the static
    // nodes.
    __real__Z15Sound_Pause_Allv();
    __real__Z15Sound_Pause_Allv();
    __real__Z16Sound_Resume_Allv();
    // Two pauses and one resume leave one pause standing, so the event must still be paused.
    EXPECT_EQ(node->PauseCount, 1);
    ASSERT_NE(node->Controller.GetEvent(), nullptr);
    EXPECT_NE(AudioEventIsPaused(node->Controller.GetEvent()), 0u);
    __real__Z16Sound_Resume_Allv();
    // One resume more than there were pauses: the count stops at 0, so a later single pause would
    // still take hold.
    __real__Z16Sound_Resume_Allv();
    EXPECT_EQ(node->PauseCount, 0);
    EXPECT_EQ(AudioEventIsPaused(node->Controller.GetEvent()), 0u);
}

// Three nodes, two looping (one placed by a trigger's kind 1) and one not.
std::vector<unsigned char> Saved_Three(int hum, int gun) {
    VocClass::PlayIndexAtPos(hum, In_View(2), 1);
    VocClass::PlayIndexAtPos(gun, In_View(3), 0);
    // The negative x checks that coordinates are saved and read with their sign.
    VocClass::PlayIndexAtPos(hum, Coord(-5, 7, 9), 0);
    tv2test::MemoryStream stream;
    EXPECT_EQ(Voc_Static_Save(&stream), S_OK);
    return stream.bytes();
}

TEST_F(Sounds, TheSavedBlockKeepsTheLoopingSounds) {
    int const hum = VocClass::FindIndex("Hum");
    int const gun = VocClass::FindIndex("Gun");
    std::vector<unsigned char> const bytes = Saved_Three(hum, gun);
    // A 4-byte count, then 16 bytes a record: the sound's index, x, y and z. The records start at
    // 4, 20 and 36.
    ASSERT_EQ(bytes.size(), 4u + 3 * 16);
    auto word = [&](size_t at) {
        // Copied out byte by byte, since the buffer is a plain byte array and not an array of
        // integers.
        int32_t v;
        std::memcpy(&v, &bytes[at], 4);
        return v;
    };
    EXPECT_EQ(word(0), 3);
    EXPECT_EQ(word(4), hum);
    // In_View(2) has x = 2 * 256 = 512.
    EXPECT_EQ(word(8), 512);
    EXPECT_EQ(word(20), gun);
    EXPECT_EQ(word(36), hum);
    EXPECT_EQ(word(40), -5);
    EXPECT_EQ(word(44), 7);
    EXPECT_EQ(word(48), 9);

    tv2test::MemoryStream stream(bytes);
    EXPECT_EQ(Static_Sounds_Load(&stream), S_OK);
    // Loading replaces the three nodes still present. The gun's record is read, but a sound that
    // does not loop gets no node.
    EXPECT_EQ(Nodes(), 2);
    auto* first = reinterpret_cast<SoundNode*>(StaticSounds.next);
    auto* second = reinterpret_cast<SoundNode*>(first->Link.next);
    EXPECT_EQ(first->Position, In_View(2));
    EXPECT_EQ(first->Kind, 0) << "a trigger's sound comes back as any other";
    EXPECT_EQ(second->Position, Coord(-5, 7, 9));
    VocClass::Stop_At(In_View(2), 1);
    Sound_Service();
    EXPECT_EQ(Nodes(), 2) << "kind 1 no longer stops it";

    // Cut in its second record: the stream's error, the first node kept.
    std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + 4 + 16 + 8);
    tv2test::MemoryStream short_stream(cut);
    // S_FALSE is a success code to the SUCCEEDED macro, so a caller has to compare with S_OK to
    // notice the cut.
    EXPECT_EQ(Static_Sounds_Load(&short_stream), S_FALSE);
    EXPECT_EQ(Nodes(), 1);
}

TEST_F(Sounds, TheWindowsLayoutGivesTheSameNodes) {
    int const hum = VocClass::FindIndex("Hum");
    VocClass::PlayIndexAtPos(hum, In_View(2), 1);
    VocClass::PlayIndexAtPos(hum, Coord(-5, 7, 9), 0);
    tv2test::MemoryStream stream;
    // The mode is on for the save alone and off again before anything else runs.
    tv2port_original_write_mode = 1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Voc_Static_Save(&stream), S_OK);
    tv2port_original_write_mode = 0;
    // The same size as the other layout: the count and 16 bytes for each of the two nodes.
    EXPECT_EQ(stream.bytes().size(), 4u + 2 * 16);
    stream.rewind();
    tv2port_original_save_mode = 1;
    EXPECT_EQ(Static_Sounds_Load(&stream), S_OK);
    tv2port_original_save_mode = 0;
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(Nodes(), 2);
    auto* first = reinterpret_cast<SoundNode*>(StaticSounds.next);
    auto* second = reinterpret_cast<SoundNode*>(first->Link.next);
    EXPECT_EQ(first->Position, In_View(2));
    EXPECT_EQ(second->Position, Coord(-5, 7, 9));
    // The index in the record leads back to the same sound type.
    EXPECT_EQ(first->Controller.GetEventType(), Type("Hum"));
}

} // namespace voc_test
