// The territory campaign's state records: the received packet parsed into the state, and the dumps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "online/vnsstate.h"
#include "session/session.h"
#include "tests/fixtures/online_test_server.h"

using tv2test::Bytes;
using tv2test::vns_byte;
using tv2test::vns_raw;
using tv2test::vns_record;
using tv2test::vns_text;
using tv2test::vns_u32;

namespace {

rc_ptr<VNSState> Parse_Record(Bytes const& bytes) {
    return VNSState::Create(reinterpret_cast<char const*>(bytes.data()), int(bytes.size()));
}

// Gives count wire records of 44 bytes, with seeds 100, 101 and so on, so a parsed territory shows
// which record it came from.
Bytes Territory_Bytes(int count) {
    Bytes out;
    for (int i = 0; i < count; i++) {
        tv2test::VnsWireTerritory w;
        w.seed = std::uint16_t(100 + i);
        Bytes b = w.bytes();
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

std::string Dump(rc_ptr<VNSState> const& state) {
    // To_String hands over an array from new[] that the caller has to release, so the text is
    // copied before it is freed.
    char* text = state->To_String();
    std::string out(text);
    delete[] text;
    return out;
}

} // namespace

TEST(VnsStateRecord, RefusedRequestStaysEmpty) {
    // Each field after NACK would fill something on its own, so the empty state below shows that a
    // refusal discards the rest of the record.
    rc_ptr<VNSState> state =
        Parse_Record(vns_record({vns_byte("NACK", 1), vns_u32("CRTK", 4), vns_u32("CYLN", 9),
                                 vns_u32("CYID", 77), vns_byte("CMID", 3), vns_u32("TICC", 60),
                                 vns_text("SDSC", "VNS:S"), vns_raw("MPVC", Territory_Bytes(2)),
                                 vns_raw("HSVC", Bytes(8, 0)), vns_u32("TOTK", 3), vns_text("WURL", "x")}));
    ASSERT_TRUE(state);
    EXPECT_EQ(state->NumTerritories, 0u);
    EXPECT_EQ(state->Territories.Count(), 0);
    EXPECT_FALSE(state->Has_Owner_History());
    EXPECT_EQ(state->NumTicks, 0u);
    EXPECT_EQ(state->CycleLength, 0u);
    EXPECT_EQ(state->CycleID, 0u);
    EXPECT_EQ(state->MapID, 0);
    // A default state has 1000000 here, as the next test shows, so the 0 is put there when the
    // record is parsed.
    EXPECT_EQ(state->TickTime, 0u);
    EXPECT_FALSE(state->Is_Previous_Cycle());
    EXPECT_STREQ(state->ShortDesc, "");
    EXPECT_STREQ(state->WebURL, "");
}

TEST(VnsStateRecord, EmptyStateDefaults) {
    VNSState state;
    EXPECT_EQ(state.TickTime, 1000000u);
    EXPECT_EQ(state.NumTerritories, 0u);
    EXPECT_FALSE(state.Has_Owner_History());
}

TEST(VnsStateRecord, PreviousCycle) {
    // 80 bytes are 10 ticks of 8 bytes: 30 territories at 2 bits each need 60 bits, rounded up to
    // whole bytes.
    Bytes history(80);
    for (int i = 0; i < 80; i++) history[i] = std::uint8_t(i * 37);
    // TOTK marks a previous cycle and holds the last tick, so 9 means 10 ticks. The territory
    // count is then fixed at 30, and the TICC and MPVC fields sent along are ignored.
    rc_ptr<VNSState> state =
        Parse_Record(vns_record({vns_u32("TOTK", 9), vns_u32("TICC", 60), vns_raw("HSVC", history),
                                 vns_raw("MPVC", Territory_Bytes(1))}));
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->Is_Previous_Cycle());
    EXPECT_EQ(state->NumTicks, 10u);
    EXPECT_EQ(state->CycleLength, 10u);
    EXPECT_EQ(state->NumTerritories, 30u);
    EXPECT_EQ(state->Territories.Count(), 0);
    EXPECT_EQ(state->TickTime, 0u);
    ASSERT_TRUE(state->Has_Owner_History());
    // Each row is 8 bytes; territory 29 is bits 2-3 of the row's byte 7.
    for (int t = 0; t < 10; t++) {
        // Four owners share a byte, lowest bits first. For t = 1 and k = 5 the byte is 8 + 1 = 9,
        // which holds 333 mod 256 = 77, or 0x4D; shifted right by 2 and masked with 3 it gives
        // owner 3.
        for (int k = 0; k < 30; k++)
            ASSERT_EQ(state->OwnerHistory[t][k], (history[t * 8 + k / 4] >> (2 * (k % 4))) & 3)
                << t << " " << k;
    }
}

TEST(VnsStateRecord, CurrentCycleNumbersAndTexts) {
    // CRTK and CYLN are both stored one low: 0 becomes 1 tick and 23 becomes a cycle of 24. The
    // cycle number is above 2^31, so it would come out wrong if it passed through a signed 32-bit
    // value.
    rc_ptr<VNSState> state =
        Parse_Record(vns_record({vns_u32("CRTK", 0), vns_u32("CYLN", 23), vns_u32("CYID", 4000000000u),
                                 vns_byte("CMID", 5), vns_u32("TICC", 3600), vns_text("SDSC", "VNS:Short"),
                                 vns_raw("LDSC", {'A', 'B', 0, 'C'}), vns_raw("WURL", {'h', 't'})}));
    ASSERT_TRUE(state);
    EXPECT_FALSE(state->Is_Previous_Cycle());
    EXPECT_EQ(state->NumTicks, 1u);
    EXPECT_EQ(state->CycleLength, 24u);
    EXPECT_EQ(state->CycleID, 4000000000u);
    EXPECT_EQ(state->MapID, 5);
    EXPECT_EQ(state->TickTime, 3600u);
    EXPECT_STREQ(state->ShortDesc, "VNS:Short");
    // The text stops at its first zero byte, so the C after it is lost.
    EXPECT_STREQ(state->LongDesc, "AB");
    // A text without its terminator ends with its field.
    EXPECT_STREQ(state->WebURL, "ht");
    // Absent tags: one tick, a cycle of one tick.
    rc_ptr<VNSState> bare = Parse_Record(vns_record({}));
    // A record with a header and no fields is valid, unlike the malformed ones further down.
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->NumTicks, 1u);
    EXPECT_EQ(bare->CycleLength, 1u);
}

TEST(VnsStateRecord, TickCountThatWrapsGivesNoTicks) {
    rc_ptr<VNSState> state =
        Parse_Record(vns_record({vns_u32("TOTK", 0xFFFFFFFFu), vns_raw("HSVC", Bytes(64))}));
    ASSERT_TRUE(state);
    // 0xFFFFFFFF + 1 is 0 in 32 bits. With no ticks there are no rows to build, whatever HSVC
    // carries.
    EXPECT_EQ(state->NumTicks, 0u);
    EXPECT_FALSE(state->Has_Owner_History());
    // A tick count near 2^32 times 8-byte rows would wrap in 32 bits to fit 64 bytes.
    rc_ptr<VNSState> huge =
        Parse_Record(vns_record({vns_u32("TOTK", 0x1FFFFFFFu), vns_raw("HSVC", Bytes(64))}));
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->NumTicks, 0x20000000u);
    // 0x20000000 rows of 8 bytes are 2^32 bytes, which 32 bits would hold as 0. The size has to be
    // worked out in a wider type before it is compared with the 64 bytes present.
    EXPECT_FALSE(huge->Has_Owner_History());
}

TEST(VnsStateRecord, TerritoryRecords) {
    // Three records are 132 bytes. Cut to 88 they leave exactly two, and cut to 100 they leave two
    // and 12 bytes over, which are dropped because only whole records count.
    for (int size : {88, 100}) {
        rc_ptr<VNSState> state = Parse_Record(vns_record({vns_raw("MPVC", [&] {
            Bytes b = Territory_Bytes(3);
            b.resize(size_t(size));
            return b;
        }())}));
        ASSERT_TRUE(state);
        EXPECT_EQ(state->NumTerritories, 2u) << size;
        ASSERT_EQ(state->Territories.Count(), 2) << size;
        // The index is the record's place in the list.
        EXPECT_EQ(state->Territories[0]->TerritoryIndex, 0);
        EXPECT_EQ(state->Territories[1]->TerritoryIndex, 1);
        EXPECT_EQ(state->Territories[1]->Seed, 101);
    }
    // All bytes but seven are zero, so a value read from the wrong offset shows up as 0 or as a
    // neighbour's number.
    Bytes record(44, 0);
    record[2] = 0x8A;
    record[6] = 0x93;
    record[11] = 0x7E;
    record[12] = 0xFF;
    record[30] = 0x85;
    record[40] = 0x12;
    record[43] = 0x34;
    rc_ptr<VNSState> state = Parse_Record(vns_record({vns_raw("MPVC", record)}));
    ASSERT_TRUE(state);
    ASSERT_EQ(state->Territories.Count(), 1);
    VNSTerritory const& t = *state->Territories[0];
    EXPECT_EQ(t.UnitCount, 10);
    EXPECT_EQ(t.TechLevel, 0x80);
    // Veinholes is signed within 7 bits: 0x7E is 126, and 126 - 128 is -2.
    EXPECT_EQ(t.Veinholes, -2);
    EXPECT_EQ(t.Biome, 3);
    EXPECT_EQ(t.Theater, 1);
    // The top bit of the byte isn't part of the number: 0xFF gives 127 here, and 0x85 gives 5 for
    // VegetationMin.
    EXPECT_EQ(t.CliffsMin, 127);
    EXPECT_EQ(t.VegetationMin, 5);
    // The four bytes from offset 40 are read with the high byte first.
    EXPECT_EQ(t.Flags, 0x12000034u);
    EXPECT_EQ(t.Reserved, 0u);
}

TEST(VnsStateRecord, HistoryRowsStartOnBytes) {
    // 5 territories: 2 bytes a row; territory 4 of tick 0 is bits 0-1 of byte 1, tick 1 starts at byte 2.
    Bytes history = {0xE4, 0x02, 0x1B, 0x01};
    rc_ptr<VNSState> state = Parse_Record(
        vns_record({vns_u32("CRTK", 1), vns_raw("MPVC", Territory_Bytes(5)), vns_raw("HSVC", history)}));
    ASSERT_TRUE(state);
    ASSERT_TRUE(state->Has_Owner_History());
    unsigned char const tick0[5] = {0, 1, 2, 3, 2};
    unsigned char const tick1[5] = {3, 2, 1, 0, 1};
    EXPECT_EQ(std::memcmp(state->OwnerHistory[0], tick0, 5), 0);
    EXPECT_EQ(std::memcmp(state->OwnerHistory[1], tick1, 5), 0);
    // One byte short: no history.
    history.pop_back();
    rc_ptr<VNSState> short_one = Parse_Record(
        vns_record({vns_u32("CRTK", 1), vns_raw("MPVC", Territory_Bytes(5)), vns_raw("HSVC", history)}));
    ASSERT_TRUE(short_one);
    EXPECT_FALSE(short_one->Has_Owner_History());
    // No territories: no history.
    rc_ptr<VNSState> none = Parse_Record(vns_record({vns_u32("CRTK", 1), vns_raw("HSVC", Bytes(8))}));
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->Has_Owner_History());
}

TEST(VnsStateRecord, LaterTagWins) {
    // A repeated tag isn't an error: the value that comes later in the record replaces the earlier
    // one.
    rc_ptr<VNSState> state = Parse_Record(vns_record({vns_u32("CYID", 1), vns_u32("CYID", 2)}));
    ASSERT_TRUE(state);
    EXPECT_EQ(state->CycleID, 2u);
}

TEST(VnsStateRecord, MalformedRecordsAreRefused) {
    Bytes good = vns_record({vns_u32("CYID", 9), vns_text("SDSC", "VNS:Short")});
    struct Case {
        char const* what;
        Bytes bytes;
    };
    Bytes long_stated = good;
    // Byte 1 is the low byte of the stated length. The record is short enough that adding 10
    // doesn't carry into byte 0.
    long_stated[1] = std::uint8_t(long_stated[1] + 10);
    Bytes field_past = good;
    // The offset skips the record header (4), the first field's header (8) and its number (4),
    // then goes to the last byte of the second field's header, the low byte of its length. 0x40
    // claims 64 bytes, far more than the short text has.
    field_past[4 + 8 + 4 + 7] = 0x40; // the second field's length
    Case const cases[] = {
        {"stated length 10 bytes past the buffer", long_stated},
        {"a field past the end", field_past},
        {"no header", Bytes{0x00, 0x04, 0x00}},
        {"stated length below the header", Bytes{0x00, 0x02, 0x00, 0x00}},
        {"a field header cut", Bytes(good.begin(), good.begin() + 8)},
    };
    for (Case const& c : cases) {
        Bytes b = c.bytes;
        // Only the cut record is 8 bytes long. Its stated length is set to 8 so that it agrees
        // with the buffer; otherwise it would be refused for its length, and the half field header
        // after the first 4 bytes would go untested.
        if (c.bytes.size() == 8) {
            b[0] = 0;
            b[1] = 8;
        }
        EXPECT_FALSE(Parse_Record(b)) << c.what;
    }
    // The untouched record parses, so each refusal above comes from the damage done to it.
    EXPECT_TRUE(Parse_Record(good));
}

TEST(VnsStateRecord, GameOptionsFromTheFlags) {
    rc_ptr<VNSTerritory> t = VNSTerritory::Create();
    // Assigned whole, because a new territory starts with more switches on, as the default dump
    // below shows. Three bits are set and just three of the switches checked come out true.
    t->Flags = 0x10 | 0x100 | 0x40;
    t->StartingCredits = 7500;
    t->UnitCount = 12;
    GameOptionsType* options = t->Get_Game_Options();
    EXPECT_TRUE(options->Bases);
    EXPECT_TRUE(options->Crates);
    EXPECT_TRUE(options->FogOfWar);
    EXPECT_FALSE(options->BridgeDestruction);
    EXPECT_FALSE(options->AlliesAllowed);
    EXPECT_FALSE(options->HarvesterTruce);
    EXPECT_FALSE(options->MCVRedeploys);
    EXPECT_EQ(options->Credits, 7500);
    EXPECT_EQ(options->UnitCount, 12);
    EXPECT_EQ(options->AIPlayers, 0);
    EXPECT_EQ(options->AIDifficulty, 1);
    EXPECT_FALSE(options->BuildOffAlly);
    // The options are a new object on each call, and the caller owns it.
    delete options;
}

TEST(VnsStateDump, DefaultTerritory) {
    rc_ptr<VNSTerritory> t = VNSTerritory::Create();
    char* text = t->To_String();
    // The comparison is byte for byte, so a changed label, tab or order in the dump fails here,
    // and so does a changed default.
    EXPECT_STREQ(text, "UnitCount\t\t10\nTechLevel\t\t10\n"
                       "StartingCredits\t10000\nSeed\t\t\t0\n"
                       "Width\t\t\t1\nHeight\t\t\t1\n"
                       "NumPlayers\t\t2\nBiome\t\t\t1\n"
                       "Time\t\t\t0\nCliffsMin\t\t0\n"
                       "CliffsMax\t\t100\nHillsMin\t\t0\n"
                       "HillsMax\t\t100\nAccessibilityMin\t0\n"
                       "AccessibilityMax\t100\nWaterMin\t\t0\n"
                       "WaterMax\t\t100\nVerditeAmountMin\t1\n"
                       "VerditeAmountMax\t100\nVerdite_Fields_Min\t0\n"
                       "VerditeFieldsMax\t100\nVegetationMin\t\t0\n"
                       "VegetationMax\t\t100\nCitiesMin\t\t0\n"
                       "CitiesMax\t\t100\nTime transitions\t\t1\n"
                       "Verdite Creatures\t1\nAllies\t\t\t1\n"
                       "Harvester Truce\t\t1\nBases\t\t\t1\n"
                       "Re-deployable MCV\t1\nFog of War\t\t1\n"
                       "Destroyable Bridges\t1\nCrates\t\t\t1\n"
                       "Blue verdite\t\t1\n"
                       "Veinholes\t\t0\nCliffsDefault\t\t50\n"
                       "HillsDefault\t\t50\nAccessibilityDefault\t\t50\n"
                       "WaterDefault\t\t50\nVerditeAmountDefault\t\t50\n"
                       "VerditeFieldsDefault\t\t50\nVegetationDefault\t\t50\n"
                       "CitiesDefault\t\t50\n");
    delete[] text;
}

TEST(VnsStateDump, OwnerNames) {
    rc_ptr<VNSState> state = Parse_Record(
        vns_record({vns_u32("CRTK", 0), vns_u32("CYID", 3), vns_u32("TICC", 60), vns_text("SDSC", "S"),
                    vns_text("LDSC", "L"), vns_raw("MPVC", Territory_Bytes(4)),
                    vns_raw("HSVC", tv2test::vns_history({{2, 1, 0, 3}}))}));
    ASSERT_TRUE(state);
    std::string const dump = Dump(state);
    EXPECT_EQ(
        dump.rfind("VNSState::To_String printout\n----------------------------\nShortDesc: S\nLongDesc: "
                   "L\nMapID: 0\nCycleID: 3\nNumTerritories: 4\nNumTicks: 1\nTickTime: 60 seconds\n"
                   "Territory #0\n-------------\nUnitCount\t\t10\n",
                   0),
        0u);
    std::string const tail = "Tick #0\n--------\nTerritory 0: Veil\nTerritory 1: Aegis\nTerritory 2: "
                             "Contested\nTerritory 3: Contested\n";
    // A shorter dump would make the subtraction below wrap, and substr would throw instead of
    // reporting a plain failure.
    ASSERT_GE(dump.size(), tail.size());
    EXPECT_EQ(dump.substr(dump.size() - tail.size()), tail);
}

TEST(VnsStateDump, LongDumpIsCut) {
    // 400 territories and 300 ticks: far more than 100,000 bytes of dump.
    std::vector<std::vector<int>> rows(300, std::vector<int>(400, 1));
    Bytes mpvc = Territory_Bytes(400);
    // The record's length has 16 bits: the history comes from a second state in the same form.
    rc_ptr<VNSState> state(new VNSState);
    // Create_History is given only bytes and a size, so the tick count and the territories have to
    // be in the state before it is called. Here a row is 400 x 2 bits, or 100 bytes.
    state->NumTicks = 300;
    state->Create_Territories(mpvc.data(), int(mpvc.size()));
    Bytes history = tv2test::vns_history(rows);
    ASSERT_TRUE(state->Create_History(history.data(), int(history.size())));
    std::string const dump = Dump(state);
    EXPECT_LT(dump.size(), size_t(VNSState::DUMP_SIZE));
    ASSERT_GE(dump.size(), 6u);
    // The mark is part of the measured text, so it has to fit within DUMP_SIZE together with
    // whatever was kept.
    EXPECT_EQ(dump.substr(dump.size() - 6), "(cut)\n");
}
