// The territory campaign's received state record: parsed, turned into properties, owner states,
// a campaign over a progress file and its conflicts' option lines, and dumped.
// Whatever the bytes, no owner code passes 3, every conflict is a disputed territory's and every
// dump is terminated inside its buffer.
#include <cstring>
#include <string>

#include "online/ventralis.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/online_test_server.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

void Check(bool holds) {
    if (!holds) __builtin_trap();
}

tv2test::GameTree& Progress_Folder() {
    static tv2test::GameTree* tree = [] {
        auto* t = new tv2test::GameTree;
        t->write_file("VNSHist.ini", "[Ann]\r\nCampaignID=7\r\nLastDayNA=2\r\nPlayerFaction=3\r\n");
        return t;
    }();
    return *tree;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Progress_Folder();
    int const length = size > 0x7FFFFFFF ? 0x7FFFFFFF : int(size);
    rc_ptr<VNSState> state = VNSState::Create(reinterpret_cast<char const*>(data), length);
    if (!state) return 0;
    Check(state->Territories.Count() == int(state->NumTerritories) || state->Is_Previous_Cycle());
    if (state->Has_Owner_History()) {
        for (unsigned t = 0; t < state->NumTicks; t++) {
            for (unsigned k = 0; k < state->NumTerritories; k++) Check(state->OwnerHistory[t][k] <= 3);
        }
    }
    char* dump = state->To_String();
    Check(std::memchr(dump, 0, VNSState::DUMP_SIZE) != nullptr);
    delete[] dump;
    rc_ptr<Ventralis::CampaignProperties> properties = Ventralis::CampaignProperties::Create(state);
    Check(properties->Get_Current_Tick() >= 0);
    rc_ptr<Ventralis::History> history = Ventralis::History::Create(state);
    for (int tick = -1; tick < 40; tick++) {
        rc_ptr<Ventralis::State> owners = history->Get_State(tick);
        for (int side = 0; side < 4; side++)
            Check(owners->Count_Owned_Territories(side) <= int(state->NumTerritories));
        for (int i = -1; i <= int(state->NumTerritories) && i < 2000; i++) {
            int const owner = owners->Get_Territory_State(i);
            Check(owner >= 0 && owner <= 3);
        }
    }
    rc_ptr<Ventralis::Campaign> campaign = Ventralis::Campaign::Create("Ann", properties);
    Check(bool(campaign));
    rc_ptr<Ventralis::State> now = history->Get_State(properties->Get_Current_Tick());
    for (int i = 0; i < campaign->Conflicts.Count(); i++) {
        rc_ptr<Ventralis::Conflict> const& conflict = campaign->Conflicts[i];
        Check(conflict->Is_Territory_Set());
        Check(now->Get_Territory_State(conflict->Get_Territory_Index()) == 1);
        WideWstring const line = conflict->Process_Game_Options();
        (void)line;
        Check(bool(campaign->Get_Conflict_Iterator(conflict->Get_Territory_Index())));
    }
    for (int theater = -1; theater <= 4; theater++) campaign->Is_Different(theater);
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    tv2test::VnsCampaign campaign;
    tv2test::VnsCampaign small;
    small.territories = 5;
    small.tick = 1;
    small.disputed = {4};
    small.cycle = 7;
    FuzzSeeds seeds = {campaign.current(), campaign.previous(), small.current(),
                       tv2test::vns_record({tv2test::vns_byte("NACK", 1)})};
    return seeds;
}

// The record's 16-bit length bounds what it holds: at most 1,489 territory records, and owner rows
// of at most four codes a byte, one allocation each (a one-byte row as a tick of its own); besides
// them the 100,000-byte dump and the progress file.
extern const FuzzBound tv2_fuzz_bound = {48, size_t{2} << 20};

FuzzGrowths tv2_fuzz_growths(int) {
    tv2test::Bytes territories(65000 / 44 * 44);
    for (size_t i = 0; i < territories.size(); i++) territories[i] = std::uint8_t(i * 7);
    tv2test::Bytes history(65000, 0x55);
    return {
        {"territory records", tv2test::vns_record({tv2test::vns_raw("MPVC", territories)})},
        {"owner rows", tv2test::vns_record({tv2test::vns_u32("CRTK", 64999),
                                            tv2test::vns_raw("MPVC", tv2test::Bytes(44, 0)),
                                            tv2test::vns_raw("HSVC", history)})},
        {"previous cycle rows",
         tv2test::vns_record({tv2test::vns_u32("TOTK", 8124), tv2test::vns_raw("HSVC", history)})},
    };
}
