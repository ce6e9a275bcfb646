// The soldier type: its defaults, its keys, the sequence section read row by row (as a table of
// values and what they leave), its sound pairs, the lookups, placement on a full cell, its
// checksum and its saved record with the sequence block checked row by row.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "files/crc.h"
#include "files/hxini.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/map.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "tests/engine/units/units_test_support.h"

namespace infatype_test {

using tv2test::Bytes;

using SoldierTypes = tv2test::UnitsWorld;

// ASSERT_NE leaves only this helper when it fails, which is enough to keep the loop from reading
// through a null table. An untouched row is not all zeros: its facing is -1, so a table that was
// merely cleared would fail here.
void Expect_Default_Rows(InfantryTypeClass const& type) {
    ASSERT_NE(type.DoControls, nullptr);
    for (int row = 0; row < DO_COUNT; ++row) {
        SCOPED_TRACE(row);
        DoInfoStruct const& info = type.DoControls[row];
        EXPECT_EQ(info.Frame, 0);
        EXPECT_EQ(info.Count, 0);
        EXPECT_EQ(info.Jump, 0);
        EXPECT_EQ(info.Facing, -1);
    }
}

TEST_F(SoldierTypes, ANewTypeHoldsTheSoldiersDefaultsAndATableOfDefaultRows) {
    // The table is saved as raw little-endian words: 9 to a row in the expansion, 4 in the base.
    EXPECT_EQ(int(DO_COUNT), Expansion_Edition() ? 42 : 38);
    // This guards the saved layout: 42 rows of 36 bytes make 1512, and 38 rows of 16 bytes make
    // 608. A new member, a wider one or padding in DoInfoStruct changes the sum, and with it the
    // block that the record tests below compare byte for byte.
    EXPECT_EQ(sizeof(DoInfoStruct) * DO_COUNT, Expansion_Edition() ? 1512u : 608u);
    InfantryTypeClass type("SOLDIER");
    // Constructing a type enters it in the global InfantryTypes list, so even a type on the stack
    // has an index there for as long as it lives.
    EXPECT_EQ(type.ArrayIndex, InfantryTypes.ID(&type));
    EXPECT_EQ(type.Fetch_Heap_ID(), type.ArrayIndex);
    EXPECT_EQ(type.SpeedType, SPEED_FOOT);
    EXPECT_EQ(type.Pip, PIP_GREEN);
    EXPECT_EQ(type.RotCount, 8);
    EXPECT_FALSE(type.RadarVisible);
    EXPECT_TRUE(type.Crushable);
    EXPECT_FALSE(type.Repairable);
    EXPECT_FALSE(type.Crewed);
    EXPECT_TRUE(type.Crawls);
    EXPECT_EQ(type.EnterWaterSound, -1);
    EXPECT_EQ(type.LeaveWaterSound, -1);
#if TV2_EDITION_QM
    EXPECT_EQ(type.OccupyPip, PIP_PERSON_GREEN);
    EXPECT_EQ(type.HarvestRate, 1);
    EXPECT_TRUE(type.DeployedCrushable);
#endif
    Expect_Default_Rows(type);
}

// ---- the sequence section ----

struct RowCase {
    // One reading: the text, the row as it stood before, and the four members expected afterwards.
    // Before matters because the reader edits a row in place and leaves alone whatever the text
    // does not give.
    char const* Value;
    DoInfoStruct Before;
    int Frame, Count, Jump, Facing;
};

DoInfoStruct Row(int frame, int count, int jump, int facing) {
    // The braces zero every member, including the sound members that exist only in the expansion.
    // The four assignments by name therefore work in both editions, and the record tests can
    // compare whole rows with memcmp.
    DoInfoStruct row{};
    row.Frame = frame;
    row.Count = count;
    row.Jump = jump;
    row.Facing = facing;
    return row;
}

TEST_F(SoldierTypes, ASequenceValueReplacesWhatItNamesAndAFacingOnlyByItsExactName) {
    // Facings count clockwise in eighths from N = 0, so NE is 1, S is 4, SW is 5 and NW is 7.
    // Names match whole and in capitals: "North", "n" and "NNE" all leave the 2 that was there.
    // Numbers are taken from the left until one cannot be read, so "x,4,4,E" changes nothing at
    // all, not even the facing. Negative numbers are accepted as they are.
    RowCase const cases[] = {
        {"56,15,0,S", Row(0, 0, 0, -1), 56, 15, 0, 4},
        {"8,6,6", Row(0, 0, 0, -1), 8, 6, 6, -1},
        // A facing the value does not name keeps the one before.
        {"8,6,6", Row(1, 2, 3, 5), 8, 6, 6, 5},
        {"0,1,0,North", Row(0, 0, 0, 2), 0, 1, 0, 2},
        {"0,1,0,n", Row(0, 0, 0, 2), 0, 1, 0, 2},
        {"0,1,0,NNE", Row(0, 0, 0, 2), 0, 1, 0, 2},
        {"0,1,0,NW", Row(0, 0, 0, -1), 0, 1, 0, 7},
        {"0,1,0,N", Row(0, 0, 0, 3), 0, 1, 0, 0},
        // Missing numbers leave their members.
        {"12", Row(1, 2, 3, 4), 12, 2, 3, 4},
        {"12,4", Row(1, 2, 3, 4), 12, 4, 3, 4},
        {"", Row(1, 2, 3, 4), 1, 2, 3, 4},
        {"x,4,4,E", Row(1, 2, 3, 4), 1, 2, 3, 4},
        {"-5,3,-1,SW", Row(0, 0, 0, -1), -5, 3, -1, 5},
    };
    for (RowCase const& c : cases) {
        SCOPED_TRACE(c.Value);
        // The cases are const and the reader writes into the row it is given, so each case works
        // on a copy of its own.
        DoInfoStruct row = c.Before;
        Read_Sequence_Row(c.Value, row);
        EXPECT_EQ(row.Frame, c.Frame);
        EXPECT_EQ(row.Count, c.Count);
        EXPECT_EQ(row.Jump, c.Jump);
        EXPECT_EQ(row.Facing, c.Facing);
    }
}

TEST_F(SoldierTypes, TheArtSectionNamesTheSequenceSectionWhoseKeysFillTheRows) {
    Load_Rules_Text(ArtINI, "[DGI]\nSequence=DGISequence\n"
                            "[DGISequence]\nReady=0,1,1\nIdle1=56,15,0,S\nWalk=8,6,6\nDie1=134,15,0\n"
                            "Panic=8,6,6,NE\n");
    // The type's name picks the art section: [DGI] is searched for Sequence, and the section named
    // there supplies one key for each row.
    InfantryTypeClass type("DGI");
    type.Read_Sequence_INI();
    EXPECT_EQ(type.DoControls[DO_READY].Count, 1);
    EXPECT_EQ(type.DoControls[DO_READY].Jump, 1);
    EXPECT_EQ(type.DoControls[DO_IDLE1].Frame, 56);
    EXPECT_EQ(type.DoControls[DO_IDLE1].Facing, 4);
    EXPECT_EQ(type.DoControls[DO_WALK].Facing, -1);
    EXPECT_EQ(type.DoControls[DO_DIE1].Frame, 134);
    EXPECT_EQ(type.DoControls[DO_PANIC].Facing, 1);
    // No "Cheer": row 32 keeps its defaults.
    EXPECT_EQ(int(DO_CHEER), 32);
    DoInfoStruct const& cheer = type.DoControls[DO_CHEER];
    EXPECT_EQ(cheer.Frame, 0);
    EXPECT_EQ(cheer.Count, 0);
    EXPECT_EQ(cheer.Jump, 0);
    EXPECT_EQ(cheer.Facing, -1);

    // A second reading changes only the rows it names; values are read as 31 characters.
    Load_Rules_Text(ArtINI, "[DGI]\nSequence=DGISequence\n"
                            "[DGISequence]\nWalk=1,2\nCheer=00000000000000000000000000000,7\n");
    // Walk held 8,6,6 and now reads "1,2", which gives 1,2,6. Idle1 is absent from the new text
    // and keeps its 56, since a reading does not reset the table first.
    type.Read_Sequence_INI();
    EXPECT_EQ(type.DoControls[DO_WALK].Frame, 1);
    EXPECT_EQ(type.DoControls[DO_WALK].Count, 2);
    EXPECT_EQ(type.DoControls[DO_WALK].Jump, 6);
    EXPECT_EQ(type.DoControls[DO_IDLE1].Frame, 56);
    // 29 zeros, the comma and the 7 make 31: the 7 is the last character kept.
    EXPECT_EQ(type.DoControls[DO_CHEER].Count, 7);
    Load_Rules_Text(ArtINI, "[DGI]\nSequence=DGISequence\n"
                            "[DGISequence]\nCheer=000000000000000000000000000000,9\n");
    // With one zero more the 31 characters end at the comma and the 9 is cut off. The value then
    // holds only a frame, so Count keeps the 7 of the reading before.
    type.Read_Sequence_INI();
    EXPECT_EQ(type.DoControls[DO_CHEER].Count, 7);

    // No "Sequence" leaves the table as it is.
    Load_Rules_Text(ArtINI, "[DGI]\n[DGISequence]\nWalk=9,9,9\n");
    // Walk still has the frame 1 it was given above. The check relies on each Load_Rules_Text call
    // replacing the earlier text: a Sequence key left over from it would lead to the 9,9,9 row.
    type.Read_Sequence_INI();
    EXPECT_EQ(type.DoControls[DO_WALK].Frame, 1);
}

#if TV2_EDITION_QM
// Handed to Read_Sequence_Sounds as its name lookup, so the test needs no real sound list. The
// numbers differ from one another and from 0, which keeps a stored sound apart from an unused
// pair, and -1 is the answer for an unknown name.
int Known_Test_Sound(char const* name) {
    if (std::strcmp(name, "Shout") == 0) return 4;
    if (std::strcmp(name, "Thud") == 0) return 7;
    if (std::strcmp(name, "Gasp") == 0) return 9;
    return -1;
}

TEST_F(SoldierTypes, SequenceSoundsKeepAtMostTwoKnownPairs) {
    struct SoundCase {
        char const* Value;
        int Count;
        int Frame0, Sound0, Frame1, Sound1;
    };
    // Spaces, commas and tabs all separate, and a run of them counts as one. A pair with an
    // unknown name takes no slot: in "2,Nobody,6,Thud" the pair 6 and 7 lands in slot 0. In the
    // first case both slots are full after Thud, so Gasp is dropped. Unused slots stay zero, a
    // rule the loader also checks on saved rows.
    SoundCase const cases[] = {
        {"1 Shout 5 Thud 9 Gasp", 2, 1, 4, 5, 7},
        {"2,Nobody,6,Thud", 1, 6, 7, 0, 0},
        {"3\tShout,\t4 Gasp", 2, 3, 4, 4, 9},
        // A frame without its sound ends the row.
        {"3 Shout 8", 1, 3, 4, 0, 0},
        {"", 0, 0, 0, 0, 0},
    };
    for (SoundCase const& c : cases) {
        SCOPED_TRACE(c.Value);
        // The reader appends to the pairs a row already has, so each case needs a fresh row with a
        // sound count of 0.
        DoInfoStruct row = Row(0, 1, 0, -1);
        Read_Sequence_Sounds(c.Value, row, Known_Test_Sound);
        EXPECT_EQ(row.SoundCount, c.Count);
        EXPECT_EQ(row.Sounds[0].SoundFrame, c.Frame0);
        EXPECT_EQ(row.Sounds[0].Sound, c.Sound0);
        EXPECT_EQ(row.Sounds[1].SoundFrame, c.Frame1);
        EXPECT_EQ(row.Sounds[1].Sound, c.Sound1);
    }
    // A second reading adds pairs only up to the limit.
    DoInfoStruct row = Row(0, 1, 0, -1);
    Read_Sequence_Sounds("1 Shout", row, Known_Test_Sound);
    // Shout already holds slot 0, Thud takes slot 1, and Gasp finds no slot left, so the count
    // stays at 2.
    Read_Sequence_Sounds("2 Thud 3 Gasp", row, Known_Test_Sound);
    EXPECT_EQ(row.SoundCount, 2);
    EXPECT_EQ(row.Sounds[1].Sound, 7);
}
#endif

// ---- the keys ----

TEST_F(SoldierTypes, TheKeysSetTheSoldierFlagsAsTheirRulesSay) {
    HXINIClass rules;
    Load_Rules_Text(rules,
                    "[DGI]\nC4=yes\nInfiltrate=no\nCyborg=yes\nPip=red\nFearless=yes\n"
                    "[DENGI]\nEngineer=yes\n[DAGENT]\nAgent=yes\nPip=personblue\n[DPLAIN]\nPip=nonsense\n");
    // Crawls, FireUp and FireProne come from the global ArtINI, while the other keys come from the
    // rules passed to Read_INI. Both texts must be loaded before the types are read.
    Load_Rules_Text(ArtINI, "[DGI]\nCrawls=no\nFireUp=3\nFireProne=4\n");
    InfantryTypeClass gi("DGI");
    InfantryTypeClass engineer("DENGI");
    InfantryTypeClass agent("DAGENT");
    InfantryTypeClass plain("DPLAIN");
    for (InfantryTypeClass* type : {&gi, &engineer, &agent, &plain}) ASSERT_TRUE(type->Read_INI(rules));
    EXPECT_TRUE(gi.C4);
    // DGI says Infiltrate=no, yet C4=yes turns it on again. Engineer and Agent do the same for the
    // next two types, and DPLAIN, which has none of the three, stays without it.
    EXPECT_TRUE(gi.Infiltrate);
    EXPECT_TRUE(engineer.Infiltrate);
    EXPECT_TRUE(agent.Infiltrate);
    EXPECT_FALSE(plain.Infiltrate);
    EXPECT_TRUE(gi.Cyborg);
    EXPECT_TRUE(gi.IsCyborg);
    EXPECT_FALSE(plain.IsCyborg);
    EXPECT_EQ(gi.Pip, PIP_RED);
    EXPECT_EQ(agent.Pip, PIP_PERSON_BLUE);
    // A pip name that is not known leaves the constructor's green in place.
    EXPECT_EQ(plain.Pip, PIP_GREEN);
    EXPECT_TRUE(gi.Fearless);
    EXPECT_FALSE(gi.Crawls);
    EXPECT_EQ(gi.FireUp, 3);
    EXPECT_EQ(gi.FireProne, 4);

    // The sparks flag is cleared before anything is read: set by hand, a type without the key
    // ends without it.
    plain.IsCyborg = true;
    ASSERT_TRUE(plain.Read_INI(rules));
    EXPECT_FALSE(plain.IsCyborg);
}

TEST_F(SoldierTypes, AnEmptyVoiceListKeepsTheListAndNoneEmptiesIt) {
    HXINIClass rules;
    InfantryTypeClass type("DGI");
    type.VoiceComment.Add(3);
    type.VoiceComment.Add(5);
    Load_Rules_Text(rules, "[DGI]\nVoiceComment=\nStrength=5\n");
    ASSERT_TRUE(type.Read_INI(rules));
    EXPECT_EQ(type.VoiceComment.Count(), 2);
    Load_Rules_Text(rules, "[DGI]\nVoiceComment=<none>\nStrength=5\n");
    ASSERT_TRUE(type.Read_INI(rules));
    EXPECT_EQ(type.VoiceComment.Count(), 0);
}

TEST_F(SoldierTypes, TheLookupsAndTheClassIdentifier) {
    // A type really named NONE is registered here, which shows that the lookup answers -1 for the
    // reserved names even when the list has an entry that would match.
    InfantryTypeClass none("NONE");
    InfantryTypeClass gi("DGI");
    EXPECT_EQ(InfantryTypeClass::From_Name("NONE"), -1);
    EXPECT_EQ(InfantryTypeClass::From_Name("none"), -1);
    EXPECT_EQ(InfantryTypeClass::From_Name("<none>"), -1);
    EXPECT_EQ(InfantryTypeClass::From_Name("dgi"), gi.ArrayIndex);
    // Names compare without regard to case, so "dgi" finds the existing type and no second one is
    // made.
    EXPECT_EQ(InfantryTypeClass::Find_Or_Make("dgi"), &gi);
    EXPECT_EQ(gi.GetClassID(nullptr), E_POINTER);
    CLSID id{};
    EXPECT_EQ(gi.GetClassID(&id), S_OK);
    EXPECT_EQ(std::memcmp(&id, &CLSID_InfantryTypeClass, sizeof id), 0);
    InfantryClass soldier;
    EXPECT_EQ(soldier.GetClassID(nullptr), E_POINTER);
    EXPECT_EQ(soldier.Fetch_RTTI(), RTTI_INFANTRY);
}

TEST_F(SoldierTypes, PlacingOnACellWhoseSpotsAreTakenLeavesNoSoldier) {
    // The world must be started before the map is used and stopped last. The house is deleted
    // before that, and country, being a local, outlives the house that points to it.
    tv2test::ClearMapInPlay world;
    world.Start();
    HouseTypeClass country("Ownland");
    HouseClass* house = new HouseClass(&country);
    InfantryTypeClass type("DGI");
    type.DoControls[DO_READY].Count = 1;
    CellClass& cell = Map[Cell(5, 5)];
    // Bits 2, 3 and 4 together are 0x1C, the three spots a soldier can be given in a cell. With
    // all of them set there is no spot to hand out.
    cell.OccupationFlags = cell.OccupationFlags | (1u << 2) | (1u << 3) | (1u << 4);
    int const before = Infantry.Count();
    EXPECT_FALSE(type.Create_And_Place(Cell(5, 5), house));
    // The soldier has to be created before a spot can be refused, so an unchanged count shows that
    // the failed placement deleted it again.
    EXPECT_EQ(Infantry.Count(), before);
    // A free cell takes the soldier on one of its handed spots, facing east.
    Map.Set_Local_Dimensions(TRect<int>(0, 0, 20, 20));
    ASSERT_TRUE(type.Create_And_Place(Cell(10, 12), house));
    ASSERT_EQ(Infantry.Count(), before + 1);
    // New soldiers are appended to the list, so the old count is the index of the new one.
    InfantryClass* placed = Infantry[before];
    EXPECT_FALSE(placed->IsInLimbo);
    EXPECT_EQ(placed->Get_Cell(), Cell(10, 12));
    // A full turn is 65536, so 64 * 256 = 16384 is a quarter turn from north, which is east.
    EXPECT_EQ(placed->PrimaryFacing.Current().Raw, 64 * 256);
    EXPECT_NE(CellClass::Spot_Index(placed->Location), 0);
    delete placed;
    // Create_One_Of only builds the object: it stays in limbo, off the map, and the caller has to
    // place or delete it.
    ObjectClass* made = type.Create_One_Of(house);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Fetch_RTTI(), RTTI_INFANTRY);
    EXPECT_TRUE(made->IsInLimbo);
    delete made;
    delete house;
    world.Stop();
}

// ---- checksum and saved record ----

TEST_F(SoldierTypes, TheChecksumFeedsTheTechnoPartThenTheSoldierRowsInOrder) {
    InfantryTypeClass type("DGI");
    type.DoControls[3].Frame = 8;
    type.FireUp = 2;
    type.VoiceComment.Add(1);
    type.Engineer = true;
    type.Thief = true;
    CRCEngine expected;
    // The qualified name calls the base version directly. An ordinary call would run the soldier's
    // override and feed the rows and flags twice.
    type.TechnoTypeClass::Compute_CRC(expected);
    expected(int(type.Pip));
    expected(type.DoControls, int(sizeof(DoInfoStruct) * DO_COUNT));
    expected(type.FireUp);
    expected(type.FireProne);
    expected(1);
    expected(0);
    expected(0);
    // The order of this list is part of the check, because the same flags fed in another order can
    // give another sum. Engineer and Thief are set while Agent between them is not, so the three
    // do not all carry the same value.
    for (bool flag : {type.Fearless, type.Crawls, type.Infiltrate, type.Fraidycat, type.VerditeProof,
                      type.Civilian, type.C4, type.Engineer, type.Agent, type.Thief, type.VehicleThief})
        expected(flag);
    CRCEngine actual;
    type.Compute_CRC(actual);
    EXPECT_EQ(actual.Value(), expected.Value());
    // A member outside the order leaves it.
    type.Doggie = true;
    CRCEngine again;
    type.Compute_CRC(again);
    EXPECT_EQ(again.Value(), expected.Value());
}

// The parameter picks the record layout: false writes and reads the native one, true the Windows
// one.
struct SoldierTypeRecord : SoldierTypes, ::testing::WithParamInterface<bool> {};

TEST_P(SoldierTypeRecord, ATripKeepsTheTableAndTheLists) {
    bool const windows = GetParam();
    InfantryTypeClass saved("SAVED");
    saved.Fearless = true;
    saved.DoControls[3] = Row(8, 6, 6, -1);
    saved.DoControls[9] = Row(56, 15, 0, 4);
    // The entry -1 means no sound, and it must come back as an entry of the list instead of being
    // dropped or refused.
    saved.VoiceComment.Add(-1);
    Bytes const bytes =
        tv2test::Saved_In(windows, [&](IStream* stream) { return saved.Save(stream, FALSE); });
    // The block ends the record, its rows as they lie.
    ASSERT_GE(bytes.size(), sizeof(DoInfoStruct) * DO_COUNT);
    EXPECT_EQ(std::memcmp(bytes.data() + bytes.size() - sizeof(DoInfoStruct) * DO_COUNT, saved.DoControls,
                          sizeof(DoInfoStruct) * DO_COUNT),
              0);
    testing::internal::CaptureStderr();
    auto loaded = std::make_unique<InfantryTypeClass>("LOADED");
    // Loading must fill the table the object already owns. Keeping the pointer before the load and
    // comparing it afterwards shows that no address from the record, and no new table, took its
    // place.
    DoInfoStruct const* const own = loaded->DoControls;
    ASSERT_EQ(tv2test::Loaded_In(bytes, windows, [&](IStream* stream) { return loaded->Load(stream); }),
              S_OK);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(loaded->Fearless);
    EXPECT_EQ(loaded->DoControls, own);
    EXPECT_EQ(std::memcmp(loaded->DoControls, saved.DoControls, sizeof(DoInfoStruct) * DO_COUNT), 0);
    ASSERT_EQ(loaded->VoiceComment.Count(), 1);
    EXPECT_EQ(loaded->VoiceComment[0], -1);
}

INSTANTIATE_TEST_SUITE_P(Layouts, SoldierTypeRecord, ::testing::Values(false, true),
                         [](::testing::TestParamInfo<bool> const& info) {
                             return info.param ? std::string("Windows") : std::string("Native");
                         });

// Each row a reading could not give fails the load; a cut record fails at every byte.
TEST_F(SoldierTypes, ASequenceBlockWithABadRowOrCutAnywhereFailsTheLoad) {
    InfantryTypeClass saved("SAVED");
    // Facing 7 is the highest one allowed, so the good record sits right at the limit that the
    // "facing 8" case crosses by one.
    saved.DoControls[3] = Row(8, 6, 6, 7);
    Bytes const good = tv2test::Saved_In(false, [&](IStream* stream) { return saved.Save(stream, FALSE); });
    size_t const block = good.size() - sizeof(DoInfoStruct) * DO_COUNT;
    // Overwrites one 4-byte word of the table inside a saved record. Members count from 0: Frame,
    // Count, Jump, Facing, then in the expansion the sound count and two frame and sound pairs.
    // Row 5, member 1 lies 5 * 36 + 4 = 184 bytes into the block in the expansion and 5 * 16 + 4 =
    // 84 in the base.
    auto const word = [&](Bytes& bytes, int row, int member, int value) {
        std::memcpy(bytes.data() + block + size_t(row) * sizeof(DoInfoStruct) + size_t(member) * 4, &value,
                    4);
    };
    struct BadCase {
        char const* What;
        int Row, Member, Value;
    };
    BadCase const bad[] = {
        {"negative count", 5, 1, -1},
        {"facing 8", 3, 3, 8},
        {"facing -2", 0, 3, -2},
#if TV2_EDITION_QM
        {"three sounds", 2, 4, 3},
        {"negative sound count", 2, 4, -1},
        {"an unknown sound", 2, 4, 1},
        {"an unused pair not zero", 2, 7, 1},
#endif
    };
    testing::internal::CaptureStderr();
    for (BadCase const& c : bad) {
        SCOPED_TRACE(c.What);
        Bytes bytes = good;
        word(bytes, c.Row, c.Member, c.Value);
        auto loaded = std::make_unique<InfantryTypeClass>("LOADED");
        EXPECT_TRUE(FAILED(tv2test::Loaded_In(bytes, false, [&](IStream* s) { return loaded->Load(s); })));
        EXPECT_NE(loaded->DoControls, nullptr);
        // The record's row 3 has a count of 6, and in the "negative count" case it comes before
        // the bad row 5. Finding 0 here shows that a refused load leaves none of the rows that
        // were read ahead of the bad one.
        EXPECT_EQ(loaded->DoControls[3].Count, 0);
        // Saving and loading share state outside the object, so it is reset before the next
        // attempt.
        tv2test::Reset_Saving();
    }
#if TV2_EDITION_QM
    {
        // A used pair naming no sound is one a reading gives for no row, but -1 is a sound's "none".
        Bytes bytes = good;
        word(bytes, 2, 4, 1);
        // Word 4 makes the first pair a used one and word 6 is its sound. The same count with
        // sound 0 is refused above as unknown, so it is the -1 alone that lets this record load.
        word(bytes, 2, 6, -1);
        auto loaded = std::make_unique<InfantryTypeClass>("LOADED");
        EXPECT_EQ(tv2test::Loaded_In(bytes, false, [&](IStream* s) { return loaded->Load(s); }), S_OK);
        tv2test::Reset_Saving();
    }
#endif
    // Every length from an empty stream to one byte short of the whole is tried. The full length
    // is left out because that record loads.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        Bytes const part(good.begin(), good.begin() + std::ptrdiff_t(cut));
        auto loaded = std::make_unique<InfantryTypeClass>("LOADED");
        EXPECT_TRUE(FAILED(tv2test::Loaded_In(part, false, [&](IStream* s) { return loaded->Load(s); })))
            << cut;
        tv2test::Reset_Saving();
    }
    testing::internal::GetCapturedStderr();
}

} // namespace infatype_test
