// Slot-name lists from the host and [LAN] records from the settings file, of any content: the
// slots keep real entries, the computer values stay in their ranges, and every count and test of
// the slot model answers.
#include <cstring>
#include <string>
#include <vector>

#include "files/hxini.h"
#include "files/straw.h"
#include "game/mainloop.h"
#include "lobby/netshare.h"
#include "lobby/netshare_options.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/lobby_fuzz_world.h"

namespace {

// Runs after either kind of input and reads the shared session state, so one set of bounds holds
// for slot-name lists and settings records alike. A broken bound traps; the bare calls only have
// to return.
void Check_Slots() {
    using lobby_fuzz::Trap_Unless;
    // A slot may hold a placeholder or a player still in LobbyPlayers; a pointer that is neither,
    // or null, traps.
    for (NodeNameType const* e : Slots)
        Trap_Unless(e != nullptr &&
                    (Is_Placeholder_Entry(e) || Session.LobbyPlayers.ID(const_cast<NodeNameType*>(e)) >= 0));
    GameOptionsType const& o = Session.Options;
    for (int i = 0; i < LOBBY_SLOTS; i++) {
        Trap_Unless(o.AIDifficulties[i] >= -1 && o.AIDifficulties[i] <= 2);
        Trap_Unless(o.AIColors[i] >= -2 && o.AIColors[i] <= 7);
        Trap_Unless(o.AICountries[i] >= -3 && o.AICountries[i] <= 9);
    }
    WCHAR names[SLOT_NAMES_LENGTH];
    Get_Slot_Names(names, SLOT_NAMES_LENGTH);
    int commas = 0;
    for (int i = 0; names[i] != 0; i++) commas += names[i] == u',' ? 1 : 0;
    Trap_Unless(commas >= LOBBY_SLOTS);
    // Joined with ^ and not ||, so no call is skipped once one answers true; volatile keeps the
    // results in use.
    bool volatile answers = Slots_Filled() ^ No_Observer_Slot() ^ Seated_Observer() ^ Channel_Full();
    // Goes past both ends of the colours checked above, -2 to 7, so values no slot should hold are
    // asked about too.
    for (int v = -3; v <= 9; v++) answers = answers ^ Is_Color_Taken(v, nullptr) ^ Is_Start_Taken(v, nullptr);
    // Starts one below the first slot and ends one past the last, so both out-of-range indices
    // must be answered.
    for (int s = -1; s <= LOBBY_SLOTS; s++) {
        answers = answers ^ Is_Slot_Accepted(s);
        Trap_Unless(Slot_Country(s) >= -3 && Slot_Color(s) >= -2);
        (void)Slot_Start(s);
        (void)Slot_Team(s);
    }
    Trap_Unless(Count_AI_Slots() >= 0 && Count_AI_Slots() <= LOBBY_SLOTS);
    char list[SLOT_LIST_LENGTH];
    Slot_Country_List(list, SLOT_LIST_LENGTH);
    Slot_Color_List(list, SLOT_LIST_LENGTH);
    (void)Country_List_Changed();
    (void)Color_List_Changed();
    (void)answers;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte holds the flags; without it size - 1 below would wrap round to a huge length.
    if (size == 0) return 0;
    uint8_t const flags = data[0];
    lobby_fuzz::Lobby((flags & 1) != 0);
    Session.Type = (flags & 2) != 0 ? GAME_INTERNET : GAME_IPX;
    // Bit 4 wins over bit 8: flags of 12 give slot 0, 8 alone gives slot 7, neither gives -1.
    LobbyObserverSlot = (flags & 4) != 0 ? 0 : ((flags & 8) != 0 ? 7 : -1);
    Game::ObserverMode = (flags & 16) != 0 ? 1 : 0;
    if ((flags & 32) == 0) {
        // A slot-name list: 16-bit text, ended here whatever it holds.
        std::vector<WCHAR> list((size - 1) / 2 + 1, 0);
        // Low byte first, and the last element stays zero as the terminator. An input of 6 bytes
        // makes 3 elements: two are filled from bytes 1 to 4, and the odd byte 5 is dropped.
        for (size_t i = 0; i + 1 < list.size(); i++) list[i] = WCHAR(data[1 + 2 * i] | data[2 + 2 * i] << 8);
        Set_Slot_Names(list.data());
    } else {
        HXINIClass ini;
        // A straw of no length would read without a bound.
        if (size > 1) {
            BufferStraw straw(data + 1, int(size - 1));
            ini.Load(straw, false);
        }
        SessionOptionsClass record;
        record.Read(ini, "LAN", LOBBY_KIND_OPEN, LOBBY_KIND_OPEN);
        Load_Lobby_Options(nullptr, &record);
        // The stored count of computer players must agree with a fresh count over the slots.
        lobby_fuzz::Trap_Unless(Count_AI_Slots() == Session.Options.AIPlayers);
    }
    Check_Slots();
    Game::ObserverMode = 0;
    Session.Type = GAME_IPX;
    lobby_fuzz::Leave();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    for (std::u16string const& list :
         {std::u16string(u"Ann,Bob,@HardAI@,@Open@,@Closed@,@OpenObserver@,Zed,@Waiting@,"),
          std::u16string(u"Ann,@EasyAI@,@MediumAI@,"), std::u16string(u",,,,,,,,,,,,")}) {
        // Flags of 1 leave bit 32 clear, which picks the slot-name list.
        std::vector<uint8_t> seed{1};
        for (char16_t c : list) {
            seed.push_back(uint8_t(c & 0xFF));
            seed.push_back(uint8_t(c >> 8));
        }
        seeds.push_back(seed);
    }
    for (std::string const& text :
         {std::string("[LAN]\r\nGameMode=1\r\nScenIndex=0\r\nCredits=7500\r\nSlot01=5,4,6\r\n"
                      "Slot02=7,1,1\r\nSlot03=3,0,0\r\nSlot06=6,77,12\r\n"),
          std::string("[LAN]\r\nGameMode=0\r\nScenIndex=-4\r\nSlot07=42,-9,99\r\n")}) {
        // 33 is 32 + 1: the record branch, with the same lobby flag as the lists above.
        std::vector<uint8_t> seed{33};
        seed.insert(seed.end(), text.begin(), text.end());
        seeds.push_back(seed);
    }
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    std::string list;
    // A zero after each character makes it a 16-bit unit, low byte first: the 9 characters become
    // 18 bytes.
    for (char c : std::string("@EasyAI@,")) {
        list += c;
        list += '\0';
    }
    // The leading character is the flags byte: 1 picks the name list, and '!' is 33, which picks
    // the record.
    return {{"counts: a slot-name list of many items", repeated_text(std::string(1, '\1'), list, n)},
            {"counts: a [LAN] section of many keys",
             repeated_text(std::string(1, '!') + "[LAN]\r\n", "Slot03=5,4,6\r\n", n)}};
}

// A const at namespace scope is private to its file in C++ unless declared extern.
extern const FuzzBound tv2_fuzz_bound = {64.0, size_t{64} << 20};
