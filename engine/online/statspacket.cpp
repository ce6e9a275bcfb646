// The end-of-game statistics packet: the session's options, the game's duration and every human
// player's result and counts, as tagged fields, sent once per game to the online service.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <type_traits>
#include <vector>

#include <ddraw.h>
#include <windows.h>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "foundation/cpu.h"
#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "foundation/unittrack.h"
#include "foundation/version.h"
#include "frontend/options.h"
#include "game/multiscn.h"
#include "game/scenario.h"
#include "game/vanquel.h"
#include "graphics/videomode.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "lobby/multiplayer.h"
#include "net/packet.h"
#include "online/client.h"
#include "online/online.h"
#include "online/stats.h"
#include "online/ventralis.h"
#include "session/session.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

#if TV2_EDITION_QM
// A const at namespace scope has internal linkage by default; the extern declaration in
// online/stats.h is what makes this table visible to other sources.
OnlineProductTable const OnlineProducts = {0x2200u, 0x2201u};
#else
OnlineProductTable const OnlineProducts = {0x2100u, 0x2101u};
#endif

unsigned GameID = 0;
// Both codes start as the game's own. Send_Statistics_Packet reads GameProduct for its GSKU field,
// except in a territory game's packet to the statistics server, which takes
// OnlineProducts.Campaign.
unsigned g_GameSKU = OnlineProducts.Game;
unsigned GameProduct = OnlineProducts.Game;
unsigned OnlineGameStartTime = 0;
int g_PingsSent = 0;
int g_PingsReceived = 0;
bool OutOfSync = false;
char PlayerNickname[ONLINE_NICKNAME_LENGTH] = {};
int PlayerPings[ONLINE_PING_PLAYERS] = {};

namespace {

#if TV2_EDITION_QM
// The value of Session.OnlineGameKind that means a territory campaign game differs between the
// editions: here 2 is another kind, with its own BROK code.
constexpr int STATS_CAMPAIGN_KIND = 3;
#else
constexpr int STATS_CAMPAIGN_KIND = 2;
#endif

// Only ASCII letters are folded. Characters from 0x80 up compare by exact code, so "É" and "é"
// count as different.
wint_t Stats_Fold(WCHAR c) {
    return c < 0x80 ? wint_t(std::towlower(wint_t(c))) : wint_t(c);
}

// Negative, 0 or positive as a sorts before, with or after b, without regard to letter case.
int Stats_Compare(WCHAR const* a, WCHAR const* b) {
    for (;; a++, b++) {
        wint_t const x = Stats_Fold(*a);
        wint_t const y = Stats_Fold(*b);
        if (x != y) return x < y ? -1 : 1;
        // Reached only when both characters match, so a zero here means both names ended together.
        // A name that is a prefix of the other sorts first, "Ann" before "Anna", because its
        // terminator is the lower value.
        if (x == 0) return 0;
    }
}

// Case-blind equality of a wide name and a byte string. The cast through unsigned char keeps bytes
// above 0x7F at 0x80 to 0xFF instead of sign-extending them, so each byte matches the wide
// character of the same code. Names of unequal length differ at the shorter one's terminator, so
// neither is read past its end.
bool Stats_Same_Name(WCHAR const* wide, char const* narrow) {
    for (;; wide++, narrow++) {
        WCHAR const n = WCHAR((unsigned char)*narrow);
        if (Stats_Fold(*wide) != Stats_Fold(n)) return false;
        if (n == 0) return true;
    }
}

// Characters from 0x100 up become "?", and a long name is cut to size - 1 characters. The size
// must be at least 1, as the terminator is always written.
void Stats_Narrow(WCHAR const* wide, char* out, size_t size) {
    size_t i = 0;
    for (; wide[i] != 0 && i + 1 < size; i++) out[i] = wide[i] < 0x100 ? char(wide[i]) : '?';
    out[i] = '\0';
}

// The per-player tag: the template's "?" becomes the player's position.
struct Stats_Tag {
    // Four tag characters and a terminator. The pattern must hold at least four characters, since
    // exactly four are copied; "NAM?" at position 2 gives "NAM2". Positions 0 to 9 give a digit.
    char text[5];
    Stats_Tag(char const* pattern, int position) {
        std::memcpy(text, pattern, 4);
        text[4] = '\0';
        for (char& c : text)
            if (c == '?') c = char('0' + position);
    }
};

// The counts up to the last non-zero one, in network byte order; the tracker copy is converted.
void Add_Counts(PacketClass& packet, char const* tag, UnitTrackerClass tracker) {
    // The totals are brought to host order first, so that the conversion below starts from the
    // same state whichever format the house's tracker was left in.
    if (tracker.InNetworkFormat) tracker.To_PC_Format();
    int const used = Get_Unit_Count(reinterpret_cast<unsigned const*>(tracker.UnitTotals), tracker.UnitCount);
    tracker.To_Network_Format();
    // Trailing zeros are left out: totals 3, 0, 5, 0, 0 give used = 3 and a field of 12 bytes.
    // Zeros before the last non-zero total stay, because a count's place in the field is its
    // type's index. All zeros give a length of 0.
    packet.Add_Field(new FieldClass(tag, tracker.UnitTotals, used * 4));
}

// Adds one to the tracker for each living object the house owns, indexed by the object type's heap
// ID. The tracker is not cleared here, so the caller must hand over an empty one in host order.
template <class T>
void Count_Living(DynamicVectorClass<T*> const& objects, HouseClass const* house, UnitTrackerClass& tracker,
                  bool skip_civilians) {
    for (int i = 0; i < objects.Count(); i++) {
        T const* const object = objects[i];
        if (object == nullptr || !object->IsAlive || object->Class == nullptr) continue;
        if (object->Owner_HouseClass() != house) continue;
        // Decided at compile time, so the Civilian member is needed only in the infantry's type
        // class; for units and aircraft the branch is discarded and skip_civilians has no effect.
        if constexpr (std::is_same_v<T, InfantryClass>) {
            if (skip_civilians && object->Class->Civilian) continue;
        }
        tracker.Increment_Unit_Total(object->Class->Fetch_Heap_ID());
    }
}

// The colour comes from the session's player entry whose HouseIndex is this house's ID; the
// house's own scheme serves only when no entry matches.
int Stats_Color(HouseClass const* house) {
    for (int i = 0; i < Session.Players.Count(); i++) {
        NodeNameType const* const player = Session.Players[i];
        if (player != nullptr && player->HouseIndex == house->ID) return player->Color;
    }
    return house->ColorScheme;
}

// The order of the tests decides when several flags are set. Without a seen completion every
// player gets 8, whatever the house's flags say; after that a house both dropped and defeated
// reports 2, not 512. 256 is left for a house with none of these flags.
int Completion_Code(HouseClass const* house) {
    if (!Session.SawCompletion) return 8;
    if (house->IsDropped) return 2;
    if (house->IsQuit || house->IsRemoved) return 528;
    if (house->IsDefeated) return 512;
    return 256;
}

int Total_Physical_Memory() {
    MEMORYSTATUS status = {};
    status.dwLength = sizeof status;
    GlobalMemoryStatus(&status);
    return int(status.dwTotalPhys);
}

// The video memory rounded up to whole MiB; false when there is no display object or it gives none.
bool Video_Memory(int& memory) {
    if (DirectDrawObject == nullptr) return false;
    DDCAPS caps = {};
    // DirectDraw checks dwSize to learn which structure it was given, so it must be set before
    // GetCaps.
    caps.dwSize = sizeof caps;
    if (DirectDrawObject->GetCaps(&caps, nullptr) != DD_OK) return false;
    unsigned const mib = 1048576u;
    // Adding one byte less than a MiB before the division rounds up: 16,777,217 bytes become 17
    // MiB, 17,825,792, while an exact 16 MiB stays as it is.
    memory = int((unsigned(caps.dwVidMemTotal) + mib - 1) / mib * mib);
    return true;
}

// Gives the last-write time of the running program's own file. On false the caller leaves out the
// DATE field.
bool Program_File_Time(FILETIME& time) {
    char module[MAX_PATH] = {};
    if (GetModuleFileNameA(nullptr, module, sizeof module) == 0) return false;
    HANDLE const file =
        CreateFileA(module, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    BOOL const got = GetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
    return got != FALSE;
}

// Writes the most significant byte first whatever the machine's byte order: 0x01020304 becomes 01
// 02 03 04.
void Put_Word(unsigned char* at, unsigned value) {
    at[0] = (unsigned char)(value >> 24);
    at[1] = (unsigned char)(value >> 16);
    at[2] = (unsigned char)(value >> 8);
    at[3] = (unsigned char)value;
}

// The players of the packet: the human houses but the observer, sorted by name, the host first.
std::vector<HouseClass*> Statistics_Players() {
    std::vector<HouseClass*> players;
    for (int i = 0; i < Houses.Count(); i++) {
        HouseClass* const house = Houses[i];
        if (house != nullptr && house->IsHuman && house != ObserverHouse) players.push_back(house);
    }
    // Sorting by name makes the positions independent of the order of Houses; only names equal
    // without regard to case keep their order there.
    std::stable_sort(players.begin(), players.end(), [](HouseClass const* a, HouseClass const* b) {
        return Stats_Compare(a->UINameText, b->UINameText) < 0;
    });
    if (players.size() > 1) {
        for (size_t i = 0; i < players.size(); i++) {
            if (Stats_Compare(players[i]->UINameText, Session.HostName) == 0) {
                // A swap, not a rotation: the player who was first takes the host's old place.
                // Names A, B, C with C as host become C, B, A. If no name matches the host's, the
                // sorted order stands.
                std::swap(players[0], players[i]);
                break;
            }
        }
    }
    return players;
}

// Appends one player's fields. The position is the player's index in Statistics_Players and
// becomes the last character of every tag, so it must agree with the index sent as SPID.
void Add_Player(PacketClass& packet, HouseClass* house, int position, bool local) {
    // Each call returns a temporary whose text lives only to the end of the statement using it, so
    // the pointer must not be stored for later.
    auto tag = [position](char const* pattern) { return Stats_Tag(pattern, position); };
    char name[HouseClass::NAME_LENGTH * 2] = {};
    Stats_Narrow(house->UINameText, name, sizeof name);
    packet.Add_Field(new FieldClass(tag("NAM?").text, name));
    packet.Add_Field(new FieldClass(tag("IPA?").text, house->IPAddress));
    packet.Add_Field(new FieldClass(tag("CID?").text, unsigned(house->ClanID)));
    packet.Add_Field(new FieldClass(tag("SID?").text, unsigned(house->Side)));
    // In tournament kind 2 clan mates share a team number, their clan's ID; otherwise each player
    // is a team of one. A territory packet for the campaign server has set Session.Tournament to 0
    // by now and so sends positions.
    unsigned const team = Session.Tournament == 2 ? unsigned(house->ClanID) : unsigned(position);
    packet.Add_Field(new FieldClass(tag("TID?").text, team));
    packet.Add_Field(new FieldClass(tag("CMP?").text, unsigned(Completion_Code(house))));
    // Narrower than completion code 2, which ignores removal: a house dropped and then removed
    // sends 0 here.
    packet.Add_Field(
        new FieldClass(tag("LCN?").text, (unsigned char)(house->IsDropped && !house->IsRemoved ? 1 : 0)));
    packet.Add_Field(new FieldClass(tag("COL?").text, unsigned(Stats_Color(house))));
    unsigned const country = house->Class != nullptr ? unsigned(house->Class->Fetch_Heap_ID()) : 0u;
    packet.Add_Field(new FieldClass(tag("CTY?").text, country));
    packet.Add_Field(new FieldClass(tag("CRD?").text, house->Available_Money()));

    // Copies: the score screen that follows keeps the house's own bought counts.
    UnitTrackerClass const* const stats = house->Statistics;
    // In each group of four trackers the order is aircraft, infantry, units, buildings, but the
    // packet puts infantry first. Hence the indexes 1, 2, 0, 3 here and 5, 6, 4, 7 for the INK? to
    // BLK? fields.
    Add_Counts(packet, tag("INB?").text, stats[1]);
    Add_Counts(packet, tag("UNB?").text, stats[2]);
    Add_Counts(packet, tag("PLB?").text, stats[0]);
    Add_Counts(packet, tag("BLB?").text, stats[3]);
    // The copies only supply trackers of matching kinds; their totals are wiped below and counted
    // afresh from the objects that still exist. The order is the packet's, so left[2] is aircraft.
    UnitTrackerClass left[4] = {stats[1], stats[2], stats[0], stats[3]};
    for (UnitTrackerClass& tracker : left) {
        if (tracker.InNetworkFormat) tracker.To_PC_Format();
        tracker.Clear_Unit_Total();
    }
    Count_Living(Infantry, house, left[0], true);
    Count_Living(Units, house, left[1], false);
    Count_Living(Aircraft, house, left[2], false);
    // These come from the house's own list, so no owner test is needed as in Count_Living.
    for (int i = 0; i < house->Buildings.Count(); i++) {
        BuildingClass const* const building = house->Buildings[i];
        if (building != nullptr && building->Class != nullptr)
            left[3].Increment_Unit_Total(building->Class->Fetch_Heap_ID());
    }
    Add_Counts(packet, tag("INL?").text, left[0]);
    Add_Counts(packet, tag("UNL?").text, left[1]);
    Add_Counts(packet, tag("PLL?").text, left[2]);
    Add_Counts(packet, tag("BLL?").text, left[3]);
    Add_Counts(packet, tag("INK?").text, stats[5]);
    Add_Counts(packet, tag("UNK?").text, stats[6]);
    Add_Counts(packet, tag("PLK?").text, stats[4]);
    Add_Counts(packet, tag("BLK?").text, stats[7]);
    Add_Counts(packet, tag("BLC?").text, stats[HouseClass::STATS_BUILDINGS_CAPTURED]);
    Add_Counts(packet, tag("CRA?").text, stats[HouseClass::STATS_CRATES]);
    packet.Add_Field(new FieldClass(tag("HRV?").text, unsigned(house->ScoreValue)));
#if TV2_EDITION_QM
    // Hardware values can be read only for this machine; the other players' fields are sent as -1.
    if (local) {
        packet.Add_Field(new FieldClass(tag("CPT?").text, unsigned(CPUType)));
        packet.Add_Field(new FieldClass(tag("CPS?").text, Get_RDTSC_CPU_Speed()));
        packet.Add_Field(new FieldClass(tag("MEM?").text, Total_Physical_Memory()));
        int video = 0;
        // Three outcomes: -1 without a display object, the size when the query succeeds, and no
        // VID? field at all when the query fails.
        if (DirectDrawObject == nullptr)
            packet.Add_Field(new FieldClass(tag("VID?").text, -1));
        else if (Video_Memory(video))
            packet.Add_Field(new FieldClass(tag("VID?").text, video));
    } else {
        packet.Add_Field(new FieldClass(tag("CPT?").text, -1));
        packet.Add_Field(new FieldClass(tag("CPS?").text, -1));
        packet.Add_Field(new FieldClass(tag("MEM?").text, -1));
        packet.Add_Field(new FieldClass(tag("VID?").text, -1));
    }
#else
    (void)local;
#endif
}

// Sends one UDP datagram from a socket opened for it alone and waits for no answer. Without a
// socket it returns silently.
void Send_Datagram(SOCKADDR_IN const& to, char const* data, int size) {
    SOCKET const s = tv2_socket(AF_INET, SOCK_DGRAM, 0);
    if (s == INVALID_SOCKET) return;
    tv2_sendto(s, data, size, 0, reinterpret_cast<SOCKADDR const*>(&to), sizeof to);
    closesocket(s);
}

} // namespace

// Builds the packet from the session and the houses, then sends it to the statistics server or,
// with campaign_server, to the online server. Register_Game_End_Time must have run first, because
// GameEndTime holds the game's length only after it. The houses and their objects must still
// exist, since the remaining forces are counted here.
void Send_Statistics_Packet(bool campaign_server) {
#if TV2_EDITION_QM
    // An observer leaves before anything is built, so GameStatisticsPacketSent also stays as it
    // was.
    if (ObserverHouse != nullptr && ObserverHouse == PlayerPtr) return;
#else
    DebugString("Sending game results.  SawCompletion=%d\n", Session.SawCompletion ? 1 : 0);
#endif
    bool const territory = Session.Type == GAME_INTERNET && Session.OnlineGameKind == STATS_CAMPAIGN_KIND;
    PacketClass packet;
    packet.ID = 0;
    packet.Add_Field(new FieldClass("IDNO", GameID));
    if (territory) packet.Add_Field(new FieldClass("VNST", Session.TerritoryID));
    packet.Add_Field(
        new FieldClass("GSKU", territory && !campaign_server ? OnlineProducts.Campaign : GameProduct));
    packet.Add_Field(new FieldClass("TRNY", unsigned(Session.Tournament)));
    // Must follow the TRNY field, which still reports the real value. The change is to the session
    // itself, so it lasts beyond this call and also alters the TID? fields added further down.
    if (territory && campaign_server) Session.Tournament = 0;
    packet.Add_Field(new FieldClass("OOSY", (unsigned char)(OutOfSync ? 1 : 0)));
    packet.Add_Field(new FieldClass("FINI", (unsigned char)(Session.SawCompletion ? 1 : 0)));
    // Whole units of 60 ticks: 3,659 ticks give 60.
    packet.Add_Field(new FieldClass("DURA", unsigned(GameEndTime / 60)));
    GameOptionsType const& options = Session.Options;
    packet.Add_Field(new FieldClass("CRED", unsigned(options.Credits)));
#if TV2_EDITION_QM
    // The cast picks the field's type, so the same tag carries a 32-bit value in this edition and
    // a single byte in the other. A changed cast changes the packet's format.
    packet.Add_Field(new FieldClass("SHRT", unsigned(options.ShortGame)));
    packet.Add_Field(new FieldClass("SUPR", unsigned(options.SuperWeapons)));
#else
    packet.Add_Field(new FieldClass("SHRT", (unsigned char)options.ShortGame));
    packet.Add_Field(new FieldClass("SUPR", (unsigned char)options.SuperWeapons));
#endif
    packet.Add_Field(new FieldClass("MODE", unsigned(options.GameModeID)));
    // Two flags in one number: building off an ally is worth 2 and MCV redeployment 1, so both
    // give 3.
    packet.Add_Field(
        new FieldClass("BAMR", unsigned(options.BuildOffAlly) * 2 + unsigned(options.MCVRedeploys)));
#if TV2_EDITION_QM
    packet.Add_Field(new FieldClass("BASE", (unsigned char)options.Bases));
    packet.Add_Field(new FieldClass("CRAT", unsigned(options.Crates)));
#else
    packet.Add_Field(new FieldClass("CRAT", (unsigned char)options.Crates));
#endif
    packet.Add_Field(new FieldClass("AIPL", unsigned(options.AIPlayers)));
    packet.Add_Field(new FieldClass("UNIT", unsigned(options.UnitCount)));
    packet.Add_Field(new FieldClass("SCEN", Scen != nullptr ? Scen->FileName : ""));
    packet.Add_Field(new FieldClass("PNGS", unsigned(g_PingsSent)));
    packet.Add_Field(new FieldClass("PNGR", unsigned(g_PingsReceived)));

    std::vector<HouseClass*> const players = Statistics_Players();
    // The local player is found by nickname, without regard to case. With no match the index stays
    // 0.
    int local = 0;
    for (size_t i = 0; i < players.size(); i++) {
        if (Stats_Same_Name(players[i]->UINameText, g_NickName.text())) {
            local = int(i);
            break;
        }
    }
    packet.Add_Field(new FieldClass("PLRS", unsigned(players.size())));
    packet.Add_Field(new FieldClass("SPID", unsigned(local)));
#if TV2_EDITION_QM
    // The profile's tournament record needs routines this program does not carry.
    static bool tournament_noted = false;
    if (Session.Tournament == 1 && !campaign_server && !tournament_noted) {
        tournament_noted = true;
        std::fprintf(stderr, "online: the tournament record of the profile is not kept here\n");
    }
#endif
    packet.Add_Field(new FieldClass("TIME", int(OnlineGameStartTime)));
    // Below 60 ticks the whole-number quotient is 0 and would be divided by, so such a game
    // reports 0. Otherwise 1,800 frames over 3,600 ticks give 1,800 / 60 = 30.
    if (GameEndTime >= 60 || GameEndTime <= -60)
        packet.Add_Field(new FieldClass("AFPS", unsigned(Frame / (GameEndTime / 60))));
    else
        packet.Add_Field(new FieldClass("AFPS", 0));
#if !TV2_EDITION_QM
    packet.Add_Field(new FieldClass("PROC", char(CPUType)));
    packet.Add_Field(new FieldClass("MEMO", Total_Physical_Memory()));
    int video = 0;
    if (Video_Memory(video)) packet.Add_Field(new FieldClass("VIDM", video));
    packet.Add_Field(new FieldClass("SPED", char(Options.GameSpeed)));
#else
    packet.Add_Field(new FieldClass("SPED", unsigned(Options.GameSpeed)));
#endif
    char version[64];
    std::snprintf(version, sizeof version, "V%s", VerNum.Version_Name());
    packet.Add_Field(new FieldClass("VERS", version));
    FILETIME time = {};
    if (Program_File_Time(time)) {
        unsigned char date[8];
        // The low half goes first, each half with its most significant byte first, so the eight
        // bytes are not one big-endian 64-bit number.
        Put_Word(date, time.dwLowDateTime);
        Put_Word(date + 4, time.dwHighDateTime);
        packet.Add_Field(new FieldClass("DATE", date, 8));
    }
#if TV2_EDITION_QM
    int const kind = Session.OnlineGameKind;
    // Kinds 1, 2 and 4 are sent as 2, 4 and 1. Any other kind, the territory campaign's 3
    // included, sends no BROK field.
    if (kind == 1 || kind == 2 || kind == 4)
        packet.Add_Field(new FieldClass("BROK", unsigned(kind == 1 ? 2 : kind == 2 ? 4 : 1)));
    if (Session.GameMode != nullptr)
        packet.Add_Field(new FieldClass("ACCO", unsigned(Session.GameMode->AccomplishmentCode())));
#endif
    for (size_t i = 0; i < players.size(); i++) Add_Player(packet, players[i], int(i), int(i) == local);

    int size = 0;
    char* const bytes = packet.Create_Comms_Packet(size);
    if (bytes != nullptr) {
        SOCKADDR_IN to = {};
        // This call both fills in the address and tells whether the player is logged in, so it is
        // made even when the campaign server's address replaces the result.
        bool const logged_in = Online_Statistics_Address(to);
        if (logged_in && campaign_server) Online_Server_Address(Online_Server_Setting(), to);
        if (logged_in) {
            Send_Datagram(to, bytes, size);
            std::fprintf(stderr, "online: statistics sent, %d bytes, %d players\n", size,
                         int(players.size()));
        } else {
            std::fprintf(stderr, "online: statistics not sent: not logged in\n");
        }
#if TV2_EDITION_QM
        // Queued whether or not it was sent, so Queue_Send can send it later. The queue keeps its
        // own copy, which is why the buffer can be deleted next.
        Queue_Packet(bytes, size);
#endif
        delete[] bytes;
    }
    // Set even when the player was not logged in or no packet could be built. The flag is not
    // tested in this function, so keeping to one packet per game is up to the callers.
    GameStatisticsPacketSent = true;
}
