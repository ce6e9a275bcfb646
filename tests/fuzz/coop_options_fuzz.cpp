// The co-operative mode's settings from the host: "C0" (the campaign, its progress and the map
// variants) and "C1" (every map's countries and colours), on a guest through the lobby's option
// decoder and on a host that must ignore them, and "C1" straight into the mode.
// Whatever they say, the campaign keeps the list's maps, and the settings hold at most one entry
// per map of the campaign, each a country the game has (or -3..-1) and a colour -2..7.
#include <cstring>
#include <string>
#include <vector>

#include "files/hxini.h"
#include "foundation/globals.h"
#include "game/coopcamp.h"
#include "game/scenario.h"
#include "houses/houstype.h"
#include "lobby/lobby.h"
#include "lobby/multiplayer.h"
#include "lobby/netgameopt.h"
#include "session/session.h"
#include "tests/fixtures/stream_helpers.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

enum : uint8_t { AS_GUEST = 0, AS_HOST = 1, STRAIGHT = 2 };

std::string const COOP_OPTIONS_LIST =
    "[Campaigns]\n1=FIRST\n2=SECOND\n"
    "[FIRST]\nNumberOfCampaignMaps=3\nCampaignAI=Hard\nMap1=a\nMap2=b1,b2\n"
    "Map3=c1,c2,c3\nCampaignPlayer=Alpha\nCampaignEnemy=Beta,Gamma\n"
    "CampaignPlayer1=Alpha\nCampaignEnemy1=Beta\nCampaignPlayer2=Alpha,Beta\n"
    "CampaignEnemy2=Gamma\nCampaignPlayer3=Beta\nCampaignEnemy3=Alpha\n"
    "[SECOND]\nNumberOfCampaignMaps=1\nMap1=z\nCampaignPlayer=Beta\n"
    "CampaignEnemy=Alpha\nCampaignPlayer1=Beta\nCampaignEnemy1=Alpha\n";

MPCooperative& Coop_Options_Mode() {
    static bool ready = false;
    if (!ready && Scen == nullptr) Scen = new ScenarioClass;
    // Kept here as well, for the leak check at exit: the countries' list does not own its entries.
    // Nothing reads the array, so it is marked for the compiler to keep.
    [[gnu::used]] static HouseTypeClass* countries[3] = {};
    if (!ready) {
        char const* const names[3] = {"Alpha", "Beta", "Gamma"};
        for (int i = 0; i < 3; i++) countries[i] = new HouseTypeClass(names[i]);
    }
    static MPCooperative mode("GUI:Coop", "GUI:CoopDesc", "", "coop", true, 7);
    if (!ready) {
        ready = true;
#if TV2_EDITION_QM
        CoopCampListClass& list = CoopCampList;
#else
        CoopCampListClass& list = *mode.CampaignList;
#endif
        list.Clear();
        SourceStraw straw(COOP_OPTIONS_LIST);
        list.Load(straw, false);
        list.Read_List();
        mode.AssignTeams();
        Game_Modes().Add(&mode);
    }
    return mode;
}

void Coop_Options_Check(MPCooperative& mode) {
    for (int j = 0; j < MPCooperative::POSITIONS; j++) {
        if (mode.AIHouses[j].Count() != mode.AIColors[j].Count()) __builtin_trap();
        // Read for some campaign of the list, whose longest has three maps.
        if (mode.AIHouses[j].Count() > 3) __builtin_trap();
        for (int i = 0; i < mode.AIHouses[j].Count(); i++) {
            if (mode.AIHouses[j][i] < -3 || mode.AIHouses[j][i] >= HouseTypes.Count()) __builtin_trap();
            if (mode.AIColors[j][i] < -2 || mode.AIColors[j][i] > 7) __builtin_trap();
        }
    }
    if (mode.Campaign != nullptr) {
        if (mode.Campaign->MapCount < 0 || mode.Campaign->MapCount > 3) __builtin_trap();
        for (int i = 0; i < mode.Campaign->MapCount; i++) {
            char const* name = nullptr;
            if (mode.Campaign->Get_Map(name, i) && name != nullptr &&
                std::memchr(name, 0, CoopCampaignClass::MAP_NAME_LENGTH + 1) == nullptr)
                __builtin_trap();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    MPCooperative& mode = Coop_Options_Mode();
    // Each input starts from the same campaign the list's first is.
    mode.CampaignIndex = 0;
    delete mode.Campaign;
    mode.Campaign = nullptr;
    std::string const text(reinterpret_cast<char const*>(data + 1), size - 1);
    if (data[0] == STRAIGHT) {
        mode.ReadModeOptions(1, text.c_str());
        Coop_Options_Check(mode);
        // A guest that then holds the second campaign reads the same text within that one's map.
        mode.CampaignIndex = 1;
        mode.ReadModeOptions(1, text.c_str());
    } else {
        for (int i = 0; i < 4; i++) Session.LobbyGameName[i] = WCHAR("Ann"[i]);
        Session.LobbyIsHost = data[0] == AS_HOST ? 1 : 0;
        DecodePubGameopt(text.c_str(), "Ann");
        Session.LobbyIsHost = 0;
        Session.LobbyGameName[0] = 0;
    }
    Coop_Options_Check(mode);
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    std::vector<std::pair<uint8_t, std::string>> const texts = {
        {AS_GUEST, "C0,0,1,600,4,5,6,7,8,9,10,11,0,1,2,-1,Ann,Bob"},
        {AS_GUEST, "C0,1,0,0,0,0,0,0,0,0,0,0,2,-1,Ann,Bob"},
        {AS_GUEST, "C1,3,0,3,0,5,1,0,2,1,1,2,2,4,1,6,2,7,0,3,0,5,1,0,2,1,1,2,2,4,1,6,2,7,0,3,0,5,1,0,2,1,1,2,"
                   "2,4,1,6,2,7"},
        {AS_HOST, "C1,1,0,3,0,5,1,0,2,1,1,2,2,4,1,6,2,7"},
        {STRAIGHT, ",2,0,3,0,5,1,0,2,1,1,2,2,4,1,6,2,7"},
        {STRAIGHT, ",0"},
    };
    for (auto const& [kind, text] : texts) {
        std::vector<uint8_t> seed{kind};
        seed.insert(seed.end(), text.begin(), text.end());
        seeds.push_back(seed);
    }
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    std::string many = ",1000000";
    while (many.size() < n) many += ",1,2";
    std::string guest = "C1,99999";
    while (guest.size() < n) guest += ",-3,7";
    return {{"counts: a map count far past the campaign's",
             [&] {
                 std::vector<uint8_t> bytes{STRAIGHT};
                 bytes.insert(bytes.end(), many.begin(), many.end());
                 return bytes;
             }()},
            {"counts: a guest's text of pairs as long as the bytes hold", [&] {
                 std::vector<uint8_t> bytes{AS_GUEST};
                 bytes.insert(bytes.end(), guest.begin(), guest.end());
                 return bytes;
             }()}};
}
