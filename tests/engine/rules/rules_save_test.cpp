// The rules object's saved record: every value back through both layouts, the lists with their
// entries and capacity, every reference fixed up, the record as python3's struct walks it, cut or
// swollen records, and the Windows release's own image passed over.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "buildings/builtype.h"
#include "effects/animtype.h"
#include "foundation/globals.h"
#include "save/swizzle.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/engine/rules/rules_values.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/temp_dir.h"
#include "winport/original/original_save.h"

namespace {

using Bytes = std::vector<unsigned char>;
using fixtures::RulesIni;

// The saved value of a reference in the layout being written.
LONGLONG Saved_Value(void const* type, bool windows) {
    return windows ? LONGLONG(tv2port::pointer_id(type)) : LONGLONG(reinterpret_cast<uintptr_t>(type));
}

struct RulesRecord : RulesWorld {
    void TearDown() override {
        Swizzler.Reset();
        tv2port_original_save_mode = 0;
        tv2port_original_write_mode = 0;
        tv2port_original_release_mode = 0;
        tv2port::reset_original_save();
        RulesWorld::TearDown();
    }
    void Read(RulesIni const& text) {
        HXINIClass ini;
        Load_Rules_Text(ini, text);
        Rule->Addition(ini);
    }
    Bytes Save(bool windows = false) {
        tv2port_original_write_mode = windows ? 1 : 0;
        tv2test::MemoryStream stream;
        Rule->Save(&stream);
        tv2port_original_write_mode = 0;
        return stream.bytes();
    }
    // Loads into a rules object of its own; every type announces the value it was saved under.
    std::unique_ptr<RulesClass> Load(Bytes const& bytes, bool windows = false, bool process = true) {
        auto loaded = std::make_unique<RulesClass>();
        tv2port_original_save_mode = windows ? 1 : 0;
        tv2test::MemoryStream stream(bytes);
        EXPECT_EQ(loaded->Load(&stream), S_OK);
        tv2port_original_save_mode = 0;
        if (process) Announce_And_Process(windows);
        return loaded;
    }
    void Announce_And_Process(bool windows) {
        for (int i = 0; i < AbstractTypes.Count(); ++i)
            Swizzler.Here_I_Am(Saved_Value(AbstractTypes[i], windows), AbstractTypes[i]);
        Swizzler.Process_Tables();
    }
};

struct RulesRecordLayouts : RulesRecord, ::testing::WithParamInterface<bool> {};

TEST_P(RulesRecordLayouts, EveryValueComesBack) {
    bool const windows = GetParam();
    fixtures::RulesTexts const texts = fixtures::rules_full(Expansion_Edition(), 1);
    Load_Rules_Text(ArtINI, texts.art);
    HXINIClass ini;
    Load_Rules_Text(ini, texts.rules);
    Rule->Initialize(ini);
    Rule->Parachute = Rule->Smoke; // a type in two single members
    std::map<std::string, std::string> const before = Member_Values(*Rule);
    testing::internal::CaptureStderr();
    Bytes const bytes = Save(windows);
    std::unique_ptr<RulesClass> const loaded = Load(bytes, windows);
    testing::internal::GetCapturedStderr();
    // The image in the layout's size, every list entry in its width (4 bytes a reference there).
    OriginalLayout const* row = tv2port::layout("RulesClass");
    ASSERT_NE(row, nullptr);
    size_t size = windows ? row->i686_size : row->native_size;
    DynamicVectorClass<RulesMember const*> const lists = RulesClass::Saved_Lists();
    for (int i = 0; i < lists.Count(); ++i) {
        bool const references = lists[i]->Kind() == RULES_TYPE_LIST;
        size += 4 + size_t(lists[i]->Ops->Count(lists[i]->At(*Rule))) * (references && !windows ? 8 : 4);
    }
    EXPECT_EQ(bytes.size(), size + (Expansion_Edition() ? 48 : 0));
    EXPECT_EQ(Member_Values(*loaded), before);
    EXPECT_EQ(loaded->Smoke, Rule->Smoke);
    EXPECT_EQ(loaded->Smoke2, Rule->Smoke2);
    EXPECT_EQ(loaded->Parachute, Rule->Smoke);
    EXPECT_EQ(loaded->V3Rocket.Damage, Rule->V3Rocket.Damage);
    EXPECT_EQ(loaded->LocalRadarColor, Rule->LocalRadarColor);
    EXPECT_EQ(loaded->Diff[DIFF_EASY].FirePower, Rule->Diff[DIFF_EASY].FirePower);
}

INSTANTIATE_TEST_SUITE_P(Layouts, RulesRecordLayouts, ::testing::Values(false, true),
                         [](auto const& info) { return info.param ? "Windows" : "Native"; });

TEST_F(RulesRecord, ListsComeBackInOrderWithTheirCapacity) {
    for (int i = 0; i < 25; ++i) Rule->TeamDelays.Add(i * 7 - 3);
    Bytes const bytes = Save();
    std::unique_ptr<RulesClass> const loaded = Load(bytes);
    ASSERT_EQ(loaded->TeamDelays.Count(), 25);
    EXPECT_EQ(loaded->TeamDelays.Length(), 30);
    for (int i = 0; i < 25; ++i) EXPECT_EQ(loaded->TeamDelays[i], i * 7 - 3);
    EXPECT_EQ(loaded->AIHateDelays.Count(), 0);
    EXPECT_EQ(loaded->AIHateDelays.Length(), 0);
    EXPECT_EQ(loaded->AIHateDelays.Vector, nullptr);
    EXPECT_EQ(loaded->AIHateDelays.Growth_Step(), 10);
#if TV2_EDITION_QM
    Rule->ColorAdd[3] = RGBClass(9, 8, 7);
    Rule->ColorAdd[15] = RGBClass(255, 0, 1);
    std::unique_ptr<RulesClass> const coloured = Load(Save());
    EXPECT_EQ(coloured->ColorAdd[3], RGBClass(9, 8, 7));
    EXPECT_EQ(coloured->ColorAdd[15], RGBClass(255, 0, 1));
#endif
}

// Each occurrence of a type is a fix-up of its own, null until the swizzle manager's pass; a null
// entry stays null and is not queued.
TEST_F(RulesRecord, EveryOccurrenceOfATypeIsFixedUp) {
    AnimTypeClass* const puff = AnimTypeClass::Find_Or_Make("Puff");
    BuildingTypeClass* const yard = BuildingTypeClass::Find_Or_Make("Yard");
    Rule->Smoke = puff;
    Rule->Smoke2 = puff;
    Rule->SplashList.Add(puff);
    Rule->SplashList.Add(nullptr);
    Rule->SplashList.Add(puff);
    Rule->DeadBodies.Add(puff);
    Rule->BuildConst.Add(yard);
    Rule->PrismType = yard;
    Bytes const bytes = Save();
    std::unique_ptr<RulesClass> const loaded = Load(bytes, false, false);
    EXPECT_EQ(loaded->Smoke, nullptr);
    EXPECT_EQ(loaded->SplashList[0], nullptr);
    EXPECT_EQ(loaded->PrismType, nullptr);
    Announce_And_Process(false);
    EXPECT_EQ(loaded->Smoke, puff);
    EXPECT_EQ(loaded->Smoke2, puff);
    ASSERT_EQ(loaded->SplashList.Count(), 3);
    EXPECT_EQ(loaded->SplashList[0], puff);
    EXPECT_EQ(loaded->SplashList[1], nullptr);
    EXPECT_EQ(loaded->SplashList[2], puff);
    EXPECT_EQ(loaded->DeadBodies[0], puff);
    EXPECT_EQ(loaded->BuildConst[0], yard);
    EXPECT_EQ(loaded->PrismType, yard);
}

TEST_F(RulesRecord, TheShapesAreFetchedAgain) {
    Rule->BombCursor = &Rule->Players; // an address the record must not hand on
    Rule->ChronoSpark = &Rule->Players;
    std::unique_ptr<RulesClass> const loaded = Load(Save());
    EXPECT_EQ(loaded->BombCursor, nullptr) << "no shape file in this world";
    EXPECT_EQ(loaded->ChronoSpark, nullptr);
}

TEST_F(RulesRecord, PythonWalksTheRecordAsTheDumpShowsIt) {
    fixtures::RulesTexts const texts = fixtures::rules_full(Expansion_Edition(), 2);
    tv2test::TempDir dir;
    std::string const rules = dir.write("RULES.INI", texts.rules.text());
    std::string const art = dir.write("ART.INI", texts.art.text());
    std::string const record = dir.file("record.bin");
    std::string const dump = dir.file("dump.txt");
    tv2test::ChildResult const run =
        tv2test::run_child({"/bin/sh", "-c",
                            std::string("exec '") + RULES_DUMP_PROGRAM + "' '" + rules + "' '" + art + "' --record '" +
                                record + "' > '" + dump + "' 2>/dev/null"});
    ASSERT_EQ(run.status, 0) << run.output;
    tv2test::ChildResult const walk =
        tv2test::run_child({"/usr/bin/python3", RULES_RECORD_WALKER, TV2_EDITION_WORD, record,
                            std::to_string(sizeof(RulesClass)), dump});
    EXPECT_EQ(walk.status, 0) << walk.output;
    EXPECT_EQ(walk.output, "");
}

// Every cut of a record, and counts raised past the stream, load without fault: what the record
// no longer holds is left empty.
TEST_F(RulesRecord, CutAndSwollenRecordsLoadWithoutFault) {
    Read(RulesIni()
             .set("General", "TeamDelays", "1,2,3")
             .set("General", "PadAircraft", "Plane")
             .set("AudioVisual", "OnFire", "Flame,Flame"));
    Bytes const bytes = Save();
    testing::internal::CaptureStderr();
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        Bytes const part(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
        std::unique_ptr<RulesClass> const loaded = Load(part);
        ASSERT_LE(loaded->TeamDelays.Count(), 3) << cut;
        if (cut < sizeof(RulesClass)) {
            ASSERT_EQ(loaded->TeamDelays.Count(), 0) << cut;
        }
    }
    // Each saved list's count raised past the stream in turn.
    DynamicVectorClass<RulesMember const*> const lists = RulesClass::Saved_Lists();
    size_t at = sizeof(RulesClass);
    for (int i = 0; i < lists.Count(); ++i) {
        int count = 0;
        std::memcpy(&count, bytes.data() + at, 4);
        for (int raised : {0x7FFFFFFF, count + 1, -5}) {
            Bytes swollen = bytes;
            std::memcpy(swollen.data() + at, &raised, 4);
            std::unique_ptr<RulesClass> const loaded = Load(swollen);
            // One more entry may take the next record's count; a count beyond the stream or below
            // zero leaves the list empty.
            int const got = lists[i]->Ops->Count(lists[i]->At(*loaded));
            if (raised == count + 1) {
                ASSERT_LE(got, raised) << lists[i]->Name;
            } else {
                ASSERT_EQ(got, 0) << lists[i]->Name << " " << raised;
            }
        }
        bool const numbers = lists[i]->Kind() != RULES_TYPE_LIST;
        at += 4 + size_t(count) * (numbers ? 4 : sizeof(void*));
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(at, bytes.size() - (Expansion_Edition() ? 48 : 0));
}

// A save the Windows release wrote: its image, of the release's size, is passed over with one
// line; the lists and colours after it are read, the rest keeps what the rules files gave.
TEST_F(RulesRecord, TheWindowsReleasesImageIsPassedOver) {
    Read(RulesIni().set("General", "ZoomInFactor", "4").set("General", "TeamDelays", "1,2"));
    unsigned const release = Expansion_Edition() ? 8128 : 6800;
    Bytes bytes(release, 0xAB);
    DynamicVectorClass<RulesMember const*> const lists = RulesClass::Saved_Lists();
    for (int i = 0; i < lists.Count(); ++i) {
        bool const delays = std::strcmp(lists[i]->Name, "TeamDelays") == 0;
        int const words[] = {delays ? 2 : 0, 70, 80};
        bytes.insert(bytes.end(), reinterpret_cast<unsigned char const*>(words),
                     reinterpret_cast<unsigned char const*>(words) + (delays ? 12 : 4));
    }
    for (int i = 0; Expansion_Edition() && i < 16; ++i) bytes.insert(bytes.end(), {5, 6, 7});
    tv2port_original_release_mode = 1;
    testing::internal::CaptureStderr();
    tv2port_original_save_mode = 1;
    tv2test::MemoryStream stream(bytes);
    EXPECT_EQ(Rule->Load(&stream), S_OK);
    tv2port_original_save_mode = 0;
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Rule->ZoomInFactor, 4.0);
    ASSERT_EQ(Rule->TeamDelays.Count(), 2);
    EXPECT_EQ(Rule->TeamDelays[1], 80);
    EXPECT_EQ(stream.position(), bytes.size());
#if TV2_EDITION_QM
    EXPECT_EQ(Rule->ColorAdd[15], RGBClass(5, 6, 7));
#endif
    EXPECT_NE(log.find("has no known layout"), std::string::npos) << log;
    EXPECT_EQ(log.find('\n'), log.size() - 1) << log;
}

} // namespace
