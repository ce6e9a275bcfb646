// The co-operative campaign's outside data: the campaign list file, the pairs' coopsave.ini and
// the score screens' packets and the partner's options text.
// Whatever they hold, every campaign keeps 0 to 127 maps of terminated names, and a saved campaign
// restores only maps its campaign has.
#include <cstring>
#include <utility>
#include <string>
#include <vector>

#include "files/hxini.h"
#include "foundation/globals.h"
#include "game/campscor.h"
#include "game/coopcamp.h"
#include "game/scenario.h"
#include "lobby/lobby.h"
#include "tests/fixtures/stream_helpers.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

// Drives four readers of the co-operative campaign from one input: the first byte picks the reader
// and the rest is its text or packet. The list and campaign checks trap on a broken count or an
// unterminated name. The modes that build a campaign fill the shared list from Fuzz_List first,
// from the input or from LIST. Receive instead works on the session's global players, which it
// sets up before the packet and takes down after it, because the same process runs many inputs.
enum : uint8_t { READ_LIST = 0, READ_SAVE = 1, RECEIVE_PACKET = 2, RECEIVE_OPTIONS = 3 };

// FIRST's three maps offer one, two and three alternatives, so each possible number of names for a
// map occurs.
std::string const LIST = "[Campaigns]\n1=FIRST\n2=SECOND\n"
                         "[FIRST]\nNumberOfCampaignMaps=3\nCampaignAI=Hard\nMap1=a.map\nMap2=b1.map,b2.map\n"
                         "Map3=c1.map,c2.map,c3.map\nCampaignPlayer1=Alpha,<random>\nCampaignEnemy2=Beta\n"
                         "CampaignPlayer=Alpha\nCampaignLoadScreen=ls.shp\n"
                         "[SECOND]\nNumberOfCampaignMaps=1\nMap1=z.map\n";

// The section name joins "Ann" and "Bob", the two players the entry point gives its campaign. The
// saved maps are the first, second and third alternatives of FIRST's maps in LIST, so this seed
// names only maps that the campaign has.
std::string const SAVE =
    "[Other]\nKeep=1\n[AnnBob]\nCurrentMap=1\nCampaignType=0\nMap1=a.map\nMap2=b2.map\n"
    "Map3=c3.map\nHouse1=Alpha\nColor1=3\nHouse2=<random>\nColor2=-2\nTime=600\nKills1=4\n";

// The search stops at the end of the field, so a name that fills all size bytes, with no room left
// for its zero, traps without a read beyond it.
void Check_Name(char const* text, size_t size) {
    if (std::memchr(text, 0, size) == nullptr) __builtin_trap();
}

#if TV2_EDITION_QM
CoopCampListClass& Fuzz_List() {
    return CoopCampList;
}
#else
CoopCampListClass& Fuzz_List() {
    // Lives from the first call to the end of the process, so entries of one input are still there
    // when the next one starts.
    static CoopCampListClass list;
    return list;
}
#endif

void Read_List(std::string const& text) {
    CoopCampListClass& list = Fuzz_List();
    // The same list object serves every input. Clearing it first makes the result depend on this
    // text alone and not on the inputs before it.
    list.Clear();
    SourceStraw straw(text);
    list.Load(straw, false);
    list.Read_List();
}

void Check_List() {
    CoopCampListClass& list = Fuzz_List();
    int count = 0;
    list.Get_Count(count);
    if (count < 0 || count > CoopCampListClass::MAX_CAMPAIGNS) __builtin_trap();
    for (int i = 0; i < count; i++) {
        CoopCampEntry* entry = nullptr;
        if (!list.Get_Record(i, entry) || entry == nullptr) __builtin_trap();
        if (entry->NumberOfCampaignMaps < 0) __builtin_trap();
        for (int map = 0; map < entry->NumberOfCampaignMaps; map++) {
            // All alternatives are checked, also those the text never named, so unused name fields
            // must hold a terminator too.
            for (int a = 0; a < CoopCampEntry::ALTERNATIVES; a++)
                Check_Name(entry->Maps[map][a], CoopCampEntry::MAP_NAME_SIZE);
        }
#if TV2_EDITION_QM
        // The country lists run parallel to the maps, one entry for each map, so a map's number
        // can index them.
        if (entry->CampaignPlayer.Count() != entry->NumberOfCampaignMaps) __builtin_trap();
        if (entry->CampaignEnemy.Count() != entry->NumberOfCampaignMaps) __builtin_trap();
        CoopCampEntry* found = nullptr;
        // Run only for what the search itself does; whether it finds anything is not checked. The
        // guard is there because a campaign of no maps has no first name to search for.
        if (entry->NumberOfCampaignMaps > 0) list.Find_By_Map_Name(entry->Maps[0][0], found);
#endif
    }
    DynamicVectorClass<WCHAR*> names;
#if TV2_EDITION_QM
    list.Copy_Description_Names(names);
#else
    list.Copy_Names(names);
#endif
    // The names arrive as separate arrays that belong to the caller. The vector holds bare
    // pointers, so each array is freed here.
    for (int i = 0; i < names.Count(); i++) delete[] names[i];
}

void Check_Campaign(CoopCampaignClass& campaign) {
    if (campaign.MapCount < 0 || campaign.MapCount > 127) __builtin_trap();
    for (int map = 0; map < campaign.MapCount; map++) {
        char const* name = nullptr;
        // Both a refusal and a null name are allowed answers; only a name that is really handed
        // out must end within its field, whose extra byte is for the zero.
        if (campaign.Get_Map(name, map) && name != nullptr)
            Check_Name(name, CoopCampaignClass::MAP_NAME_LENGTH + 1);
    }
    char options[CoopCampaignClass::OPTIONS_SIZE * 4];
#if TV2_EDITION_QM
    campaign.Campaign_Options(options, sizeof options);
#else
    campaign.Campaign_Options(Fuzz_List(), options, sizeof options);
#endif
}

// A score screen's packet from one of two players; the screen's flags and the players' list stay
// in shape whatever it says.
void Receive(uint8_t const* data, size_t size) {
    for (char const* name : {"Ann", "Bob"}) {
        auto* node = new NodeNameType;
        for (int i = 0; name[i] != 0; i++) node->Name[i] = WCHAR(name[i]);
        // The count is taken before the player is added, so Ann gets 1 and Bob gets 2. The
        // sender's address below is chosen from the same numbers.
        node->Address.Node[5] = static_cast<unsigned char>(Session.Players.Count() + 1);
        Session.Players.Add(node);
    }
#if TV2_EDITION_QM
    // Ann holds the host's slot; the packet's first byte tells whether Bob's machine receives.
    Init_Lobby_Entries();
    Slots[0] = Session.Players[0];
    Slots[1] = Session.Players[1];
    Slots[2] = LobbyNormalAIEntry;
    // The swap comes after the slots are filled, so slot 0 keeps Ann while Bob moves to the front
    // of the players' list.
    if (size > 0 && (data[0] & 4) != 0) std::swap(Session.Players[0], Session.Players[1]);
    ScoreStartAnnounced = size > 0 && (data[0] & 8) != 0;
    ScoreStartAcks = 0;
#endif
    IPXAddressClass from;
    // 0 is neither player, 1 is Ann and 2 is Bob. The same byte also carries the flags 4 and 8: 4
    // is Ann sending with Bob receiving, since 4 % 3 = 1, and 8 is Bob sending after the start was
    // announced, since 8 % 3 = 2.
    from.Node[5] = size > 0 ? data[0] % 3 : 0;
    WCHAR chat[200];
    Campaign_Score_Receive(size > 0 ? data + 1 : data, size > 0 ? int(size - 1) : 0, from, chat, 200);
    // A packet may take one player off the list, but may neither empty it nor add to it.
    if (Session.Players.Count() < 1 || Session.Players.Count() > 2) __builtin_trap();
    for (unsigned char const flag : ScoreReady) {
        if (flag > 1) __builtin_trap();
    }
#if TV2_EDITION_QM
    // The settings that were taken stay in their ranges.
    for (int i = 0; i < Session.Players.Count(); i++) {
        NodeNameType const& node = *Session.Players[i];
        if (node.Color < -2 || node.Color > 7 || node.Start < -2 || node.Start > 7) __builtin_trap();
        if (node.Country < -3 || node.Country > 9) __builtin_trap();
    }
    if (CampaignDifficulty < -1 || CampaignDifficulty > 2) __builtin_trap();
    for (int i = 0; i < LOBBY_SLOTS; i++) {
        if (Session.Options.AIDifficulties[i] < -1 || Session.Options.AIDifficulties[i] > 2) __builtin_trap();
    }
    Init_Lobby_Entries();
    Fill_Slots();
    // Settings taken from this packet would otherwise carry over into the next input.
    Session.Options = GameOptionsType{};
#endif
    // The list holds bare pointers, so the nodes are deleted before Clear drops them.
    for (int i = 0; i < Session.Players.Count(); i++) delete Session.Players[i];
    Session.Players.Clear();
}

// Lays out the mode byte, the byte Receive reads for sender and flags, then a packet of length
// bytes. The packet starts as zeros, which also end the sender's name, so length must reach past
// SCORE_SENDER_OFFSET plus that name.
std::vector<uint8_t> Packet_Seed(int command, char const* sender, size_t length, unsigned char from) {
    std::vector<uint8_t> seed{RECEIVE_PACKET, from};
    std::vector<uint8_t> packet(length, 0);
    std::memcpy(packet.data(), &command, 4);
    std::memcpy(packet.data() + SCORE_SENDER_OFFSET, sender, std::strlen(sender));
    seed.insert(seed.end(), packet.begin(), packet.end());
    return seed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    if (Scen == nullptr) Scen = new ScenarioClass;
    std::string const text(reinterpret_cast<char const*>(data + 1), size - 1);
    // READ_SAVE is never compared: every first byte other than 0, 2 and 3 ends in the last branch,
    // so 200 does the same as 1.
    if (data[0] == READ_LIST) {
        Read_List(text);
        Check_List();
        CoopCampaignClass campaign(reinterpret_cast<WCHAR const*>(u"Ann"),
                                   reinterpret_cast<WCHAR const*>(u"Bob"));
        // A list without any campaign makes this fail, which is a valid outcome and leaves nothing
        // to check.
        if (campaign.Load_Campaign(0)) Check_Campaign(campaign);
    } else if (data[0] == RECEIVE_PACKET) {
        Receive(data + 1, size - 1);
    } else if (data[0] == RECEIVE_OPTIONS) {
        Read_List(LIST);
        CoopCampaignClass campaign;
        // The length is capped before it becomes an int, so a huge input cannot turn into a
        // negative length.
        Receive_Campaign_Options(campaign, text.data(),
                                 int(text.size() > 0x7FFFFFF ? 0x7FFFFFF : text.size()));
        Check_Campaign(campaign);
    } else {
        Read_List(LIST);
        HXINIClass ini;
        SourceStraw straw(text);
        ini.Load(straw, false);
        CoopCampaignClass campaign(reinterpret_cast<WCHAR const*>(u"Ann"),
                                   reinterpret_cast<WCHAR const*>(u"Bob"));
        campaign.Read_Saved_Campaign(ini, Fuzz_List());
        Check_Campaign(campaign);
    }
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    for (auto const& [mode, text] : {std::pair<uint8_t, std::string>{READ_LIST, LIST}, {READ_SAVE, SAVE}}) {
        std::vector<uint8_t> seed{mode};
        seed.insert(seed.end(), text.begin(), text.end());
        seeds.push_back(seed);
    }
    std::string const options = "C0,0,1,600,4,5,6,7,8,9,10,11,0,1,2,-1,Ann,Bob";
    std::vector<uint8_t> options_seed{RECEIVE_OPTIONS};
    options_seed.insert(options_seed.end(), options.begin(), options.end());
    seeds.push_back(options_seed);
    seeds.push_back(Packet_Seed(SCORE_QUIT, "Bob", SCORE_SHORT_PACKET, 2));
    seeds.push_back(Packet_Seed(SCORE_READY, "Ann", SCORE_SHORT_PACKET, 1));
    seeds.push_back(Packet_Seed(SCORE_CHAT, "Bob", SCORE_PACKET_SIZE, 2));
    seeds.push_back(Packet_Seed(SCORE_SLOT_CHOICE, "Bob", SCORE_PACKET_SIZE, 2));
    seeds.push_back(Packet_Seed(SCORE_SLOTS, "Ann", SCORE_PACKET_SIZE, 4));
    seeds.push_back(Packet_Seed(SCORE_READY_ACK, "Bob", SCORE_SHORT_PACKET, 8));
    return seeds;
}

// Each kept campaign may hold 127 maps of three 260-byte names whatever its text.
extern const FuzzBound tv2_fuzz_bound = {
    16,
    size_t(CoopCampListClass::MAX_CAMPAIGNS) * 127 * sizeof(CoopCampEntry::MapChoices) + (size_t{32} << 20)};

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    auto seed = [](uint8_t mode, std::string const& body) {
        std::vector<uint8_t> bytes{mode};
        bytes.insert(bytes.end(), body.begin(), body.end());
        return bytes;
    };
    std::string fan = "[FULL]\nNumberOfCampaignMaps=127\n[Campaigns]\n";
    // A line of a few bytes names a section of 127 maps, so the maps asked for grow far faster
    // than the text.
    for (size_t i = 0; fan.size() < n; ++i) fan += std::to_string(i) + "=FULL\n";
    std::string maps = "[Campaigns]\n1=MANY\n[MANY]\nNumberOfCampaignMaps=127\n";
    // Lines take about 210 bytes, so the keys pass the campaign's 127 maps after roughly 27 KB.
    for (int k = 1; maps.size() < n; ++k)
        maps += "Map" + std::to_string(k) + "=" + std::string(200, 'm') + ",b,c\n";
    std::string countries = "[Campaigns]\n1=C\n[C]\nNumberOfCampaignMaps=1\nMap1=a\nCampaignPlayer1=";
    while (countries.size() < n) countries += "A,";
    std::string saved = "[AnnBob]\nCampaignType=0\n";
    for (int k = 1; saved.size() < n; ++k)
        saved += "Map" + std::to_string(k) + "=" + std::string(300, 's') + "\n";
    return {{"counts: campaigns naming one section of 127 maps", seed(READ_LIST, fan)},
            {"counts: map keys past the campaign's count", seed(READ_LIST, maps)},
            {"counts: countries of one map as many as the bytes hold", seed(READ_LIST, countries)},
            {"sizes: saved map names past their field", seed(READ_SAVE, saved)}};
}
