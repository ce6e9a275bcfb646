// The building type's saved record: a trip through both layouts keeps every member, the docking
// offsets in order and the references once fixed up, and brings the art back from this run's
// files; cut records and impossible dock counts load without fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "buildings/builtype.h"
#include "files/crc.h"
#include "foundation/globals.h"
#include "map/overtype.h"
#include "save/swizzle.h"
#include "tests/engine/buildings/building_values.h"
#include "tests/engine/buildings/building_world.h"
#include "tests/engine/rules/record_stream.h"
#include "tests/fixtures/building_texts.h"
#include "tests/fixtures/memory_stream.h"
#include "units/infatype.h"
#include "units/unittype.h"
#include "winport/original/original_save.h"

namespace {

using buildings_test::Bytes;

// Round-trips building types through byte records and compares each loaded object with the one it
// was saved from. A test fills the docking offsets with Set_Docks, turns the type into bytes with
// Save and reads them into another object with Load. References stay unresolved until
// Announce_And_Process has told the Swizzler where the other types live. The refusal tests instead
// cut or patch the bytes and check the result code, the log and the dock list. The Swizzler is
// shared by the whole process, so it is reset after the loads to keep one record's identities out
// of the next.
unsigned Crc_Of(BuildingTypeClass const& type) {
    CRCEngine crc;
    type.Compute_CRC(crc);
    return crc.Value();
}

// Adds record helpers to the building world. TearDown clears the process-wide swizzle and
// save-mode state first and only then lets the base class take its world apart.
struct BuildingRecord : buildings_test::BuildingWorld {
    void TearDown() override {
        Swizzler.Reset();
        tv2port_original_save_mode = 0;
        tv2port_original_write_mode = 0;
        tv2port::reset_original_save();
        BuildingWorld::TearDown();
    }
    // Generated building types with their art archive cached.
    void Read_Types(unsigned seed) {
        // Six generated types come from the seed, so the same seed gives the same texts. The art
        // archive and art text are set up before the rules are read, because initialising the
        // rules is what builds the types from them.
        fixtures::TechnoTypeTexts const texts = fixtures::building_types(Expansion_Edition(), 6, seed);
        Archive_Bytes("ART.MIX", texts.art_archive);
        Load_Rules_Text(ArtINI, texts.texts.art);
        HXINIClass ini;
        Load_Rules_Text(ini, texts.texts.rules);
        // The output of the rules reading is captured and dropped, which keeps it out of the test
        // log.
        testing::internal::CaptureStderr();
        Rule->Initialize(ini);
        testing::internal::GetCapturedStderr();
    }
    // Replaces the dock list with count offsets whose three parts differ, so a swapped axis or a
    // changed order shows up. Index 2 gives (21, -42, 4), and a count of 0 leaves the list empty.
    static void Set_Docks(BuildingTypeClass& type, int count) {
        type.DockingOffsets.Resize(count);
        for (int i = 0; i < count; ++i)
            type.DockingOffsets[i] = TPoint3D<int>(10 * i + 1, -20 * i - 2, i * i);
    }
    Bytes Save(BuildingTypeClass& type, bool windows = false) { return Saved_Record(type, windows); }
    HRESULT Load(BuildingTypeClass& into, Bytes const& bytes, bool windows = false) {
        return Loaded_Record(into, bytes, windows);
    }
    // Gives the number by which a pointer is known in a record: an id from pointer_id for the
    // Windows layout, the plain address for the native one. The flag must match the one used for
    // Save, or the announced numbers will not match the saved ones.
    static LONGLONG Saved_Value(void const* type, bool windows) {
        return windows ? LONGLONG(tv2port::pointer_id(type)) : LONGLONG(reinterpret_cast<uintptr_t>(type));
    }
    // Registers every abstract type except the pair under test, then resolves the references. The
    // pair is left out so that the saved object is not announced under its own identity beside its
    // loaded copy.
    void Announce_And_Process(AbstractTypeClass const* saved, AbstractTypeClass const* loaded, bool windows) {
        for (int i = 0; i < AbstractTypes.Count(); ++i) {
            if (AbstractTypes[i] == saved || AbstractTypes[i] == loaded) continue;
            Swizzler.Here_I_Am(Saved_Value(AbstractTypes[i], windows), AbstractTypes[i]);
        }
        // Must follow the announcements, since a reference can only be resolved to an identity
        // that is already known.
        Swizzler.Process_Tables();
    }
};

struct BuildingRecordLayouts : BuildingRecord, ::testing::WithParamInterface<bool> {};

// Runs once for each layout, with six types in each run. Values and CRC are taken before saving,
// so they also stand as the reference if saving were to alter the type.
TEST_P(BuildingRecordLayouts, ATripKeepsEveryMemberTheDocksAndTheReferences) {
    bool const windows = GetParam();
    Read_Types(2);
    // The loop below indexes the first six types without a further check.
    ASSERT_GE(BuildingTypes.Count(), 6);
    int pictured = 0;
    for (int n = 0; n < 6; ++n) {
        BuildingTypeClass& saved = *BuildingTypes[n];
        SCOPED_TRACE(saved.IDName);
        // Even types carry three docks and odd ones none, so both a filled and an empty list make
        // the trip.
        Set_Docks(saved, n % 2 == 0 ? 3 : 0);
        saved.ToOverlay = OverlayTypes.Count() > 0 ? OverlayTypes[OverlayTypes.Count() - 1] : nullptr;
        saved.FreeUnit = UnitTypeClass::Find_Or_Make("FREEBIE");
#if TV2_EDITION_QM
        saved.SecretInfantry = InfantryTypeClass::Find_Or_Make("SECRETMAN");
        saved.SecretUnit = saved.FreeUnit;
        // Points at the next type, wrapping at the end. With at least six types this is never the
        // type itself, so its target is among those announced later.
        saved.SecretBuilding = BuildingTypes[(n + 1) % BuildingTypes.Count()];
#endif
        tv2test::NamedValues const before = tv2test::Building_Values(saved);
        // Counts the header values that hold something, added up over all six types for the check
        // after the loop.
        for (auto const& [name, value] : before)
            pictured += name.find("Header") != std::string::npos && value != "<none>";
        unsigned const crc = Crc_Of(saved);
        testing::internal::CaptureStderr();
        Bytes const bytes = Save(saved, windows);
        std::string const written = testing::internal::GetCapturedStderr();
        EXPECT_EQ(written.find("no layout"), std::string::npos) << written;

        auto loaded = std::make_unique<BuildingTypeClass>("LOADED");
        // Five leftover docks prove that loading replaces the list: the saved lengths are 3 or 0,
        // so a leftover would show.
        Set_Docks(*loaded, 5);
        testing::internal::CaptureStderr();
        ASSERT_EQ(Load(*loaded, bytes, windows), S_OK);
        std::string const read = testing::internal::GetCapturedStderr();
        EXPECT_EQ(read.find("no layout"), std::string::npos) << read;
        EXPECT_EQ(loaded->FreeUnit, nullptr) << "set only by the fix-ups";
        ASSERT_EQ(loaded->DockingOffsets.Length(), saved.DockingOffsets.Length());
        for (int i = 0; i < saved.DockingOffsets.Length(); ++i) {
            EXPECT_EQ(loaded->DockingOffsets[i], saved.DockingOffsets[i]) << i;
        }
        // Needed before the full comparison, because until the fix-ups run the references do not
        // yet equal those of the saved type.
        Announce_And_Process(&saved, loaded.get(), windows);
        EXPECT_EQ(tv2test::Building_Values(*loaded), before);
        EXPECT_EQ(loaded->FreeUnit, saved.FreeUnit);
        EXPECT_EQ(loaded->ToOverlay, saved.ToOverlay);
        EXPECT_EQ(loaded->Occupy_List(), saved.Occupy_List());
        EXPECT_EQ(Crc_Of(*loaded), crc);
        // The loaded object goes before the swizzler and save state are reset, so the next round
        // starts without this round's object or identities.
        loaded.reset();
        Swizzler.Reset();
        tv2port::reset_original_save();
    }
    EXPECT_GT(pictured, 6) << "the art the loads bring back";
}

INSTANTIATE_TEST_SUITE_P(Layouts, BuildingRecordLayouts, ::testing::Values(false, true),
                         [](auto const& info) { return info.param ? "Windows" : "Native"; });

// Tries each prefix of a record, from no bytes at all to one byte short, and finally the whole
// record as a control.
TEST_F(BuildingRecord, CutRecordsFailCleanlyAndKeepNoMoreDocksThanSaved) {
    BuildingTypeClass type("CUT");
    Set_Docks(type, 3);
    Bytes const bytes = Save(type);
    testing::internal::CaptureStderr();
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        BuildingTypeClass loaded("TARGET");
        // Two docks are in place beforehand, so a length of 0 after the failure shows that the
        // load removed them.
        Set_Docks(loaded, 2);
        HRESULT const result = Load(loaded, Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut)));
        ASSERT_TRUE(FAILED(result)) << cut;
        // The live docks go before the image is read; a cut list is not kept in part.
        ASSERT_EQ(loaded.DockingOffsets.Length(), 0) << cut;
        // A failed load may have got far enough to leave entries behind, so each cut starts from a
        // reset swizzler.
        Swizzler.Reset();
    }
    testing::internal::GetCapturedStderr();
    BuildingTypeClass whole("WHOLE");
    ASSERT_EQ(Load(whole, bytes), S_OK);
    EXPECT_EQ(whole.DockingOffsets.Length(), 3);
}

TEST_F(BuildingRecord, DockCountsOutsideTheRadiosSlotsAreRefused) {
    BuildingTypeClass type("DOCKS");
    Set_Docks(type, 0);
    Bytes const empty = Save(type);
    // With no docks the record ends in its four-byte count, so this is the offset where that count
    // begins.
    size_t const techno = empty.size() - 4;
    // A record of `count` in the count's place followed by `present` offsets.
    auto record = [&](int count, int present) {
        Bytes out(empty.begin(), empty.begin() + std::ptrdiff_t(techno));
        // Writes the count with its low byte first: 65 becomes 41 00 00 00 in hexadecimal.
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(unsigned(count) >> (8 * i)));
        // Each offset is three integers numbered on from 1, so the first is (1, 2, 3) and the
        // second (4, 5, 6).
        for (int i = 0; i < present * 3; ++i) {
            for (int k = 0; k < 4; ++k) out.push_back(static_cast<unsigned char>(unsigned(i + 1) >> (8 * k)));
        }
        return out;
    };
    // count is what the record claims and present is how many offsets really follow. The pair 2
    // and 1 is within range but runs out of bytes.
    struct Case {
        int count, present;
        bool loads;
    } const cases[] = {
        {64, 64, true}, {65, 65, false}, {-1, 0, false}, {0x7FFFFFFF, 2, false}, {int(0x80000000u), 0, false},
        {2, 1, false},  {1, 1, true},
    };
    for (Case const& c : cases) {
        BuildingTypeClass loaded("TARGET");
        testing::internal::CaptureStderr();
        HRESULT const result = Load(loaded, record(c.count, c.present));
        std::string const log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(SUCCEEDED(result), c.loads) << c.count;
        EXPECT_EQ(loaded.DockingOffsets.Length(), c.loads ? c.count : 0) << c.count;
        // Separates the two kinds of failure: only a count out of range logs the refusal, while a
        // record that is merely too short fails without that message.
        bool const out_of_range = c.count < 0 || c.count > BuildingTypeClass::DOCK_LIMIT;
        EXPECT_EQ(log.find("docking offsets; the record is refused") != std::string::npos, out_of_range)
            << c.count << ": " << log;
        if (c.loads && c.count > 0) {
            // Checks the last offset, which also shows that those before it were read in full. For
            // 64 docks it is (190, 191, 192).
            EXPECT_EQ(loaded.DockingOffsets[c.count - 1],
                      TPoint3D<int>(3 * c.count - 2, 3 * c.count - 1, 3 * c.count));
        }
        Swizzler.Reset();
    }
}

// The dock count of the record's image sizes the radio slots: outside 0 to 64 the record is
// refused, wherever the image came from.
TEST_F(BuildingRecord, ADockCountOfTheImageOutsideTheSlotsIsRefused) {
    BuildingTypeClass type("IMAGEDOCKS");
    // A marker no other member holds, to find the count's place in the image.
    constexpr int MARK = 0x5A3C1F2E;
    type.NumberOfDocks = MARK;
    Bytes const saved = Save(type);
    // The marker as it lies in the record, low byte first.
    unsigned char const mark[4] = {0x2E, 0x1F, 0x3C, 0x5A};
    auto const at = std::search(saved.begin(), saved.end(), std::begin(mark), std::end(mark));
    ASSERT_NE(at, saved.end());
    // A second match would make it unclear which bytes hold the dock count, and the patch below
    // could change another member.
    ASSERT_EQ(std::search(at + 1, saved.end(), std::begin(mark), std::end(mark)), saved.end());
    // Kept as an index, because an iterator into saved could not be used on the copies.
    size_t const place = size_t(at - saved.begin());
    struct Case {
        int count;
        // Takes both edges, 0 and 64, and the first value beyond each. MARK leaves the bytes as
        // saved, which shows that saving does not refuse a count that loading will.
        bool loads;
    } const cases[] = {{0, true}, {64, true}, {65, false}, {-1, false}, {MARK, false}};
    for (Case const& c : cases) {
        // Patches a fresh copy, so one case's bytes do not carry over into the next.
        Bytes record = saved;
        for (int i = 0; i < 4; ++i)
            record[place + i] = static_cast<unsigned char>(unsigned(c.count) >> (8 * i));
        BuildingTypeClass loaded("TARGET");
        testing::internal::CaptureStderr();
        HRESULT const result = Load(loaded, record);
        std::string const log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(SUCCEEDED(result), c.loads) << c.count;
        if (c.loads) {
            EXPECT_EQ(loaded.NumberOfDocks, c.count);
        }
        EXPECT_EQ(log.find("NumberOfDocks " + std::to_string(c.count) + "; the record is refused") !=
                      std::string::npos,
                  !c.loads)
            << log;
        Swizzler.Reset();
    }
}

} // namespace
