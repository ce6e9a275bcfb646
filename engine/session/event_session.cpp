// The lock-step rows of the event executor: new timing, the players' process times, a player
// removed, the host's hand-over, a player's new address, the ADDPLAYER block, the saved game, the
// special flags and the notices of a changed speed or latency.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "display/mouse.h"
#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "foundation/timer.h"
#include "foundation/vector.h"
#include "frontend/msgbox.h"
#include "game/init.h"
#include "game/mainloop.h"
#include "game/scenario.h"
#include "game/scenflags.h"
#include "game/vanquel.h"
#include "graphics/dsurface.h"
#include "houses/house.h"
#include "net/ipx.h"
#include "net/ownertalk.h"
#include "rules/rules.h"
#include "save/saveload.h"
#include "session/event.h"
#include "session/event_execute.h"
#include "session/queue.h"
#include "session/session.h"

namespace {

// The ADDPLAYER blocks this process made and has not released.
DynamicVectorClass<unsigned char*> AddPlayerBlocks;

// Copies the first four bytes of the event's raw data with memcpy, so the event's packing and
// alignment don't matter. Execute_Remove_Player reads them as a house index and Execute_Special as
// a word of flags; neither may take the value as already checked.
int First_Word(EventClass const& event) {
    int value;
    std::memcpy(&value, event.EventData.Raw, sizeof value);
    return value;
}

// Walks the player list and returns the first entry with that house index. Null entries are
// skipped and null comes back when nobody matches, so callers test the result before they write
// through it.
NodeNameType* Player_Of_House(int house) {
    for (int i = 0; i < Session.Players.Count(); i++) {
        NodeNameType* const player = Session.Players[i];
        if (player != nullptr && player->HouseIndex == house) return player;
    }
    return nullptr;
}

// "network:node" in hex, for the debug lines.
void Address_Text(IPXAddressClass const& address, char* text, int size) {
    unsigned char const* const n = address.Net;
    unsigned char const* const a = address.Node;
    std::snprintf(text, size_t(size), "%02x%02x%02x%02x:%02x%02x%02x%02x%02x%02x", n[0], n[1], n[2], n[3],
                  a[0], a[1], a[2], a[3], a[4], a[5]);
}

// The house's player name as 8-bit text, for a debug line.
void Narrow_Name(WCHAR const* name, char* text, int size) {
    int i = 0;
    // Stops at size - 1 so that the terminator below always has a place; a size of 0 would not do.
    // Characters from 128 up become a question mark.
    for (; i < size - 1 && name[i] != 0; i++) text[i] = name[i] < 128 ? char(name[i]) : '?';
    text[i] = 0;
}

// The notice of another player's change, formatted with that player's name; kept until the next
// notice, as the message list keeps what it is given.
void Add_Notice(HouseClass const* house, char const* label, int timeout, bool unless_empty) {
    static WCHAR notice[MessageListClass::EDIT_LENGTH + 64];
    WCHAR const* format = StringTable::LoadString(label);
    if (format == nullptr) format = u"";
    // Execute_Setting_Notice asks for this, so an empty text for its label posts nothing.
    // Execute_Special passes false and posts its notice even then.
    if (unless_empty && format[0] == 0) return;
    Format_One_String(notice, int(sizeof notice / sizeof notice[0]), format, house->UINameText);
    Session.Messages.Add_Message(nullptr, 0, notice, house->ColorScheme, 0x4046, timeout, false);
}

} // namespace

// Makes a zero-filled block and keeps its address in AddPlayerBlocks, which owns it until
// Release_Add_Player_Block. A length of 0 still gives one byte, so the block has a distinct
// address to register and look up.
unsigned char* New_Add_Player_Block(unsigned length) {
    unsigned char* const block = new unsigned char[length > 0 ? length : 1]();
    AddPlayerBlocks.Add(block);
    return block;
}

// Compares the number with the addresses in the list and never follows it as a pointer, because it
// arrives inside an event. Only a block made by New_Add_Player_Block can match; it leaves the list
// before it is freed, so a second release of the same number finds nothing and returns false.
bool Release_Add_Player_Block(unsigned long long reference) {
    for (int i = 0; i < AddPlayerBlocks.Count(); i++) {
        unsigned char* const block = AddPlayerBlocks[i];
        if (reinterpret_cast<unsigned long long>(block) != reference) continue;
        AddPlayerBlocks.Delete_Index(i);
        delete[] block;
        return true;
    }
    return false;
}

void Execute_Add_Player(EventClass const& event) {
    // The sender keeps its own block.
    if (PlayerPtr != nullptr && event.ID == PlayerPtr->ID) return;
    EventClass::AddPlayerData data;
    std::memcpy(&data, &event.EventData.AddPlayer, sizeof data);
    // A pointer of 0 means the event carries no block, which is no reason to refuse it.
    if (data.Pointer == 0) return;
    if (!Release_Add_Player_Block(data.Pointer))
        Event_Refused(event, "refers to a block this game never received");
}

// Works on a copy of the timing and refuses a send rate of 0 before anything changes, since the
// rate is a divisor below. The event is not const because the corrected look-ahead is written back
// into it.
void Execute_Timing(EventClass& event) {
    EventClass::TimingData timing;
    std::memcpy(&timing, &event.EventData.Timing, sizeof timing);
    if (timing.FrameSendRate == 0) {
        Event_Refused(event, "carries a send rate of 0");
        return;
    }
    // The sender added fog of war's ten frames; a look-ahead below ten stops at 0.
    if (Scen != nullptr && Scen->Special.IsFogOfWar) {
        // A look-ahead of 25 becomes 15, and one of 7 becomes 0. Without the test the subtraction
        // would go negative and wrap to a huge unsigned short.
        timing.MaxAhead = timing.MaxAhead >= 10 ? static_cast<unsigned short>(timing.MaxAhead - 10) : 0;
        std::memcpy(&event.EventData.Timing.MaxAhead, &timing.MaxAhead, sizeof timing.MaxAhead);
    }
    unsigned const ahead = timing.MaxAhead;
    unsigned const rate = timing.FrameSendRate;
    // Compares with the values still in force, so it must come before Session takes the new ones.
    // Only a longer look-ahead or a slower send rate opens the window between the two frames;
    // otherwise both are cleared.
    if (ahead > unsigned(Session.MaxAhead) || rate > unsigned(Session.FrameSendRate)) {
        // The first frame at or after Frame + MaxAhead that the new rate sends on.
        long long const frame = event.Frame;
        NewMaxAheadFrame1 = event.Frame;
        // With frame 100, a look-ahead of 12 and a rate of 5, (100 + 12 + 4) / 5 * 5 gives 115.
        // The sum is made in long long so that a high frame number cannot overflow it.
        NewMaxAheadFrame2 = int((frame + ahead + rate - 1) / (long long)rate * (long long)rate);
    } else {
        NewMaxAheadFrame1 = 0;
        NewMaxAheadFrame2 = 0;
    }
    Session.DesiredFrameRate = timing.DesiredFrameRate;
    Session.MaxAhead = int(ahead);
    Session.FrameSendRate = int(rate);
    // MaxMaxAhead holds the largest look-ahead so far: it rises with MaxAhead and does not fall
    // when MaxAhead does.
    if (Session.MaxMaxAhead <= Session.MaxAhead) Session.MaxMaxAhead = Session.MaxAhead;
}

// Stores the sender's reported ticks in its player entry. A house without an entry is ignored
// quietly, as a report may concern somebody no longer in the list.
void Execute_Process_Time(EventClass const& event) {
    unsigned short ticks;
    std::memcpy(&ticks, &event.EventData.ProcessTime, sizeof ticks);
    if (NodeNameType* const player = Player_Of_House(event.ID)) player->ProcessTime = ticks;
}

void Execute_Remove_Player(EventClass const& event) {
    Debug_Line("Executing REMOVEPLAYER event. Frame is %d\n", ::Frame);
    int const index = First_Word(event);
    // The index comes from the event's data, so it is checked against the house list before its
    // first use.
    if (index < 0 || index >= Houses.Count() || Houses[index] == nullptr) {
        Event_Refused(event, "names a player that is not in the game");
        return;
    }
    HouseClass* const house = Houses[index];
    bool const human = house->Is_Human_Player();
    if (Session.Type == GAME_INTERNET && Session.ViaPacketRouter && human)
        OwnerTalk.Send_Remove_Player(index);
    // While Tournament is 0 only a human house is flagged to die; with any other value a computer
    // house is flagged as well.
    if (Game::Network::Tournament != 0 || human) house->Flag_To_Die();
}

void Execute_About_To_Exit(EventClass const&) {
    Debug_Line("Processing ABOUTTOEXIT event on frame %d\n", ::Frame);
    // The leaving host's own exit; a full outgoing list loses it and the hand-over goes on.
    if (Session.Am_I_Master()) OutList.Add(EventClass(PlayerPtr != nullptr ? PlayerPtr->ID : -1, EVENT_EXIT));
    // Stays set while the host is being replaced. Both ways out of this function from here clear
    // it again, and a new return must do the same.
    Session.HostChanging = 1;
    int const host = OwnerTalk.Update_Master();
    // No new host was found: the session's host, router and exit window keep their values.
    if (host == -1) {
        Session.HostChanging = 0;
        return;
    }
    if (host >= 0 && host < Houses.Count() && Houses[host] != nullptr) {
        HouseClass const* const house = Houses[host];
        // The router's address and port move to the new host only with three or more entries in
        // the player list. With fewer, just the host's name and ID change.
        if (Session.Players.Count() >= 3) {
            for (int i = 0; i < Session.Players.Count(); i++) {
                NodeNameType const* const player = Session.Players[i];
                if (player == nullptr || player->HouseIndex != host) continue;
                // The port is found by the player's place in the list, not by house; a place
                // beyond the port table gives 0.
                Session.PacketRouterPort = i < int(sizeof Session.PlayerPorts / sizeof Session.PlayerPorts[0])
                                               ? Session.PlayerPorts[i]
                                               : 0;
                Session.PacketRouterAddress = player->Address;
                if (!Session.Am_I_Master()) Ipx.Set_Lobby_Address(Session.PacketRouterAddress);
                char text[32];
                Address_Text(Session.PacketRouterAddress, text, int(sizeof text));
                Debug_Line("Session.PacketRouterAddress = %s\n", text);
                Debug_Line("Session.PacketRouterPort = %d\n", int(Session.PacketRouterPort));
                break;
            }
        }
        std::memcpy(Session.HostName, house->UINameText, sizeof Session.HostName);
        // The byte copy above promises no terminator, so one is set before the name is read as
        // text.
        Session.HostName[NodeNameType::NAME_LENGTH - 1] = 0;
        Session.HostID = host;
        char name[NodeNameType::NAME_LENGTH];
        Narrow_Name(Session.HostName, name, int(sizeof name));
        Debug_Line("New game host is %s\n", name);
        // Asked again after Update_Master, so this time the new host answers yes and sends the
        // list, where the earlier test picked out the old one.
        if (Session.Am_I_Master()) OwnerTalk.Send_Player_List();
    }
    // The old host's EXIT events wait in the window until every machine has the new host.
    Session.ExitFirstFrame = ::Frame;
    Session.ExitHouse = host;
    Session.RouterMasterID = -1;
    // Gives the first multiple of ten beyond Frame + MaxAhead: frame 100 with a look-ahead of 23
    // gives 130, and with 20 also 130, not 120.
    Session.ExitLastFrame = int((unsigned(::Frame) + unsigned(Session.MaxAhead) + 10u) / 10u * 10u);
    Session.HostChanging = 0;
}

void Execute_Address_Change(EventClass const& event) {
    EventClass::AddressChangeData change;
    std::memcpy(&change, &event.EventData.AddressChange, sizeof change);
    int const index = change.PlayerIndex;
    Debug_Line("Executing ADDRESSCHANGE event for player %d\n", index);
    if (index < 0 || index >= Houses.Count() || Houses[index] == nullptr) {
        Event_Refused(event, "names a player that is not in the game");
        return;
    }
    unsigned char const network[4] = {};
    // The four address bytes fill the front of the node; the network part and the last two node
    // bytes stay zero.
    unsigned char const node[6] = {
        change.Address[0], change.Address[1], change.Address[2], change.Address[3], 0, 0};
    IPXAddressClass const address(network, node);
    char text[32];
    Address_Text(address, text, int(sizeof text));
    Debug_Line("New address is %s\n", text);
    // The connection, OwnerTalk and the player's entry each hold the address, so all three are
    // updated together. The entry may be missing, in which case the other two still change.
    Ipx.Set_Connection_Address(index, address);
    OwnerTalk.Set_Address(index, address);
    if (NodeNameType* const player = Player_Of_House(index)) player->Address = address;
}

void Execute_Save_Game(EventClass const&) {
    WCHAR const* const description = StringTable::LoadString("TXT_MULTIPLAYER_GAME");
    // With a special dialog open the game is saved without the notice, the wait or the redraw.
    if (SpecialDialog != 0) {
        Save_Game("SAVEGAME.NET", description, false);
        return;
    }
    // Started before the notice and the save, so the time the save takes counts towards the wait.
    CDTimerClass<SystemTimerClass> countdown(60);
    BKMessageBox::Process(StringTable::LoadString("TXT_SAVING_GAME"), StringTable::LoadString("TXT_NONE"));
    Save_Game("SAVEGAME.NET", description, false);
    // The notice stays up a second however fast the save was; the wait services the network once
    // a tick rather than spinning.
    while (countdown.Value() > 0) {
        Call_Back();
        Sleep(16);
    }
    // Clears what the notice left on the hidden surface before the map is drawn over it.
    if (HiddenSurface != nullptr) HiddenSurface->Fill(0);
    Map.Flag_To_Redraw(2);
    Map.Render();
}

void Execute_Special(EventClass const& event) {
    HouseClass* const house = Event_House(event);
    if (house == nullptr) return;
    unsigned const word = unsigned(First_Word(event));
    // The global flags and the scenario's copy get the same word, so the two agree. An event
    // without a valid house has already returned and changes neither.
    Special.Set_Word(word);
    if (Scen != nullptr) Scen->Special.Set_Word(word);
    Add_Notice(house, "TXT_SPECIAL_WARNING", 1200, false);
    Map.Flag_To_Redraw(0);
}

void Execute_Setting_Notice(EventClass const& event, char const* label) {
    if (event.ID < 0 || event.ID >= Houses.Count() || Houses[event.ID] == nullptr) return;
    HouseClass const* const house = Houses[event.ID];
    // The player who made the change gets no notice of it.
    if (house == PlayerPtr) return;
    // The delay is scaled by 900, so a MessageDelay of 2 gives a timeout of 1800; without rules it
    // is 0.
    Add_Notice(house, label, Rule != nullptr ? int(Rule->MessageDelay * 900) : 0, true);
}
