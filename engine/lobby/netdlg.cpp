// The receiving half of the local-network lobby and its queries: every command is taken only from
// the address it speaks for, and every text and number read is held to its field and range.
#include "lobby/netdlg.h"

#include <cstdio>
#include <string_view>

#include "files/callback.h"
#include "foundation/debugline.h"
#include "foundation/timer.h"
#include "foundation/version.h"
#include "frontend/buildinfo.h"
#include "frontend/windlg.h"
#include "gadgets/list.h"
#include "lobby/lobby.h"
#include "lobby/multiplayer.h"
#include "lobby/netgameopt.h"
#include "net/ipx.h"
#include "net/transport.h"
#include "rules/rules.h"
#include "session/session.h"
#include "sound/voc.h"

// Get_Join_Responses drains the network queue, drops packets of another product or cut short,
// offers the rest to Process_Global_Packet and hands what is left to one handler per command. The
// handlers change the Session lists and slots and raise flags, so that the dialogs are redrawn
// once after the drain. JoinState steers them: 1 while an answer to a join is awaited, 2 when
// seated in a game, 3 or 4 once the host has started it, -1 after a refusal or a lost game.
// Send_Join_Queries sends the timed questions, and Net2ServiceGameList drops games and users that
// have fallen silent. Index 0 of the game and user lists is not another machine's entry, so
// searches for others start at 1.
int JoinState = 0;
// 0 lets packets be received. A start sets 1; a refusal or the loss of the joined game sets 2
// depending on the top dialog. While it is not 0, Get_Join_Responses returns at once.
int _netresponse = 0;
// Index into Session.GameList. Entry 0 is a placeholder, so a game is selected only when this is
// at least 1 and below the list's count.
int CurGame = 0;
// While this is set, option texts and player choices are dropped.
bool Net2GameStarted = false;
bool Net2IsGameListActive = false;
// The host compares these three with the guest's values in Join_Request, and one difference is
// enough to refuse the join.
int RulesID = 0;
int ArtID = 0;
int AIID = 0;
unsigned LobbyRefusals = 0;

namespace {

enum { DIALOG_GAME_LIST = 187, DIALOG_HOST = 188, DIALOG_GUEST = 189 };

// The size counts the closing zero, so at most size - 1 characters are copied. The cast through
// unsigned char keeps byte 0xE9 as 0x00E9; a signed char would widen to 0xFFE9.
void Widen(char const* in, WCHAR* out, int size) {
    int i = 0;
    for (; i + 1 < size && in[i] != 0; i++) out[i] = WCHAR((unsigned char)in[i]);
    out[i] = 0;
}

// The counterpart of Widen with the same limit; characters from 0x80 up become '?', since packets
// carry names as single bytes.
void Narrow(WCHAR const* in, char* out, int size) {
    int i = 0;
    for (; i + 1 < size && in[i] != 0; i++) out[i] = in[i] < 0x80 ? char(in[i]) : '?';
    out[i] = 0;
}

// Folds only a to z; accented letters stay as they are, so they compare by exact value.
WCHAR Upper(WCHAR c) {
    return c >= u'a' && c <= u'z' ? WCHAR(c - 32) : c;
}

// Ignores ASCII case. The characters are compared before the end is tested, so "Bob" and "Bobby"
// differ at the fourth character, where one has its closing zero.
bool Same_Name(WCHAR const* a, WCHAR const* b) {
    for (;; a++, b++) {
        if (Upper(*a) != Upper(*b)) return false;
        if (*a == 0) return true;
    }
}

// The narrow name is cut to NAME_LENGTH characters before the comparison, the same limit the
// stored player names have.
bool Same_Name(WCHAR const* a, char const* b) {
    WCHAR wide[NodeNameType::NAME_LENGTH + 1];
    Widen(b, wide, NodeNameType::NAME_LENGTH + 1);
    return Same_Name(a, wide);
}

unsigned Now() {
    return unsigned(int(TickCount));
}

// A null address matches by name alone; otherwise name and address must belong to the same entry.
NodeNameType* Find_Player(char const* name, IPXAddressClass const* address) {
    for (int i = 0; i < Session.LobbyPlayers.Count(); i++) {
        NodeNameType* entry = Session.LobbyPlayers[i];
        if (Same_Name(entry->Name, name) && (address == nullptr || entry->Address == *address)) return entry;
    }
    return nullptr;
}

// Starts at 1 because entry 0 is the local player's own row. The index moves on only when nothing
// was deleted, as a deletion brings the next entry to the same index.
void Remove_Chat_User(IPXAddressClass const& address) {
    for (int i = 1; i < Session.ChatUsers.Count();) {
        if (Session.ChatUsers[i]->Address == address) {
            delete Session.ChatUsers[i];
            Session.ChatUsers.Delete_Index(i);
        } else {
            i++;
        }
    }
}

// Whether the packet comes from the host of the game the local player joined.
bool From_Host(IPXAddressClass const& sender) {
    // HostAddress is set by Join_Accept, so it means something only from state 2 on; the host
    // itself never gets true here.
    return JoinState >= 2 && !Lobby_Is_Host() && sender == Session.HostAddress;
}

int Max_Slots() {
    // A count outside 1 to 8 is read as 8: 0 gives 8, 4 gives 4, 12 gives 8.
    int count = Session.ScenarioMaxPlayers;
    return count < 1 || count > 8 ? 8 : count;
}

// Declared early because Join_Reject calls it before its definition.
void Send_Sign_Off_All();

} // namespace

// One line for the first refused packet, then one in a hundred.
void Lobby_Refuse(char const* what, IPXAddressClass const& from) {
    if (++LobbyRefusals == 1 || LobbyRefusals % 100 == 0)
        std::fprintf(stderr, "lobby: %s from %s refused (%u refused)\n", what, from.As_String(),
                     LobbyRefusals);
}

// Stops after NAME_SIZE - 1 bytes, so a field with no zero in it still yields a terminated name.
// The caller's buffer must hold NAME_SIZE bytes.
void GlobalPacketType::Get_Name(char* out) const {
    int i = 0;
    for (; i < NAME_SIZE - 1 && Bytes[NAME + i] != 0; i++) out[i] = char(Bytes[NAME + i]);
    out[i] = 0;
}

// The whole field is cleared first, so no bytes of an earlier name remain behind a shorter one. A
// null name leaves the field empty.
void GlobalPacketType::Set_Name(char const* name) {
    std::memset(Bytes + NAME, 0, NAME_SIZE);
    for (int i = 0; i < NAME_SIZE - 1 && name != nullptr && name[i] != 0; i++)
        Bytes[NAME + i] = (unsigned char)name[i];
}

// Reads the text between offset and end and fails, leaving out empty, when no zero lies before end
// or the text and its zero exceed size. With offset 10, end 14 and four bytes that are not zero,
// length is 4 and 10 + 4 reaches end, so it is refused.
bool GlobalPacketType::Get_Text(int offset, int end, char* out, int size) const {
    out[0] = 0;
    int const length = int(strnlen(reinterpret_cast<char const*>(Bytes + offset), size_t(end - offset)));
    if (offset + length >= end || length >= size) return false;
    std::memcpy(out, Bytes + offset, size_t(length));
    out[length] = 0;
    return true;
}

// Cuts the text so that the byte before end stays zero, which is what Get_Text demands on the
// other side.
void GlobalPacketType::Set_Text(int offset, int end, char const* text) {
    std::memset(Bytes + offset, 0, size_t(end - offset));
    for (int i = 0; offset + i < end - 1 && text[i] != 0; i++) Bytes[offset + i] = (unsigned char)text[i];
}

// Each edition has its own number, and Get_Join_Responses skips packets with another one, so the
// two editions do not meet in a lobby.
unsigned short Lobby_Product_ID() {
    return TV2_EDITION_QM ? 0xAA04 : 0xAA03;
}

// A null address means a broadcast, and then the ack argument is ignored: a broadcast is sent
// without asking for acknowledgement.
bool Send_Lobby_Packet(GlobalPacketType const& packet, bool ack, IPXAddressClass* address) {
    if (address == nullptr) {
        IPXAddressClass everybody;
        return Ipx.Send_Global_Message(packet.Bytes, GlobalPacketType::SIZE, false, &everybody);
    }
    return Ipx.Send_Global_Message(packet.Bytes, GlobalPacketType::SIZE, ack, address);
}

bool Lobby_Is_Host() {
    // Only the lowest bit of the field tells the host.
    return (Session.LobbyIsHost & 1) != 0;
}

// Rotates the sum left by one bit, then adds the upper-case character. "ab" gives 65, then 130 +
// 66 = 196, the same as "AB". Player announcements and chat carry this value to tell which game
// they belong to.
unsigned Compute_Name_CRC_W(WCHAR const* name) {
    unsigned value = 0;
    for (int i = 0; name != nullptr && name[i] != 0; i++)
        value = ((value << 1) | (value >> 31)) + Upper(name[i]);
    return value;
}

// Matches the wide version for names made of characters below 0x80; higher bytes are added as
// negative numbers here.
unsigned Compute_Name_CRC(char const* name) {
    unsigned value = 0;
    for (int i = 0; name != nullptr && name[i] != 0; i++) {
        char c = name[i];
        if (c >= 'a' && c <= 'z') c = char(c - 32);
        value = ((value << 1) | (value >> 31)) + unsigned(int(static_cast<signed char>(c)));
    }
    return value;
}

// The lists hold plain pointers that they own, so the entries are deleted before Clear forgets
// them.
void Clear_Lobby_Lists() {
    for (int i = 0; i < Session.LobbyPlayers.Count(); i++) delete Session.LobbyPlayers[i];
    Session.LobbyPlayers.Clear();
    for (int i = 0; i < Session.GameList.Count(); i++) delete Session.GameList[i];
    Session.GameList.Clear();
    for (int i = 0; i < Session.ChatUsers.Count(); i++) delete Session.ChatUsers[i];
    Session.ChatUsers.Clear();
}

namespace {

// The reason travels in the payload, where the guest's Join_Reject reads it as an index into its
// table of texts.
void Refuse_Join(IPXAddressClass& to, int reason) {
    std::fprintf(stderr, "lobby: a join refused with reason %d\n", reason);
    GlobalPacketType reply;
    reply.Put(GlobalPacketType::COMMAND, NET_JOIN_REJECT);
    reply.Set_Name(Session.Handle);
    reply.Put(GlobalPacketType::PAYLOAD, reason);
    Send_Lobby_Packet(reply, true, &to);
}

// One of the rules' lobby sounds, at full volume.
void Lobby_Sound(int RulesClass::*sound) {
    // The caller names the sound by pointer to member, so the rules are read only after they are
    // known to be loaded.
    if (Rule != nullptr) VocClass::PlayGlobal(Rule->*sound, 1.0f, 0x2000, nullptr);
}

void Game_Announce(GlobalPacketType const& p, IPXAddressClass const& sender, char const* name, bool& games,
                   bool& users) {
    // Only the lowest bit of the first payload byte counts as the open flag.
    unsigned char const open = p.Bytes[GlobalPacketType::PAYLOAD] & 1;
    for (int i = 1; i < Session.GameList.Count(); i++) {
        GameEntryType* game = Session.GameList[i];
        if (!Same_Name(game->Name, name)) continue;
        // Only the machine that hosts a game speaks for it: another cannot take its joins.
        if (!(game->Address == sender)) {
            Lobby_Refuse("a game announcement for another's game", sender);
            return;
        }
        // The time is renewed before the check for an unchanged state, because repeated
        // announcements are what keeps a game from timing out in Net2ServiceGameList.
        game->LastTime = Now();
        if (game->Open == open) return;
        game->Open = open;
        // A player already seated in a game gets no message line about other games but still hears
        // the sound.
        if (JoinState < 2)
            PMessagePrintf(0, open ? u"TXT_S_FORMED_NEW_GAME" : u"TXT_GAME_NOW_IN_PROGRESS", game->Name);
        Lobby_Sound(open ? &RulesClass::GameForming : &RulesClass::GameClosed);
        games = true;
        return;
    }
    if (Session.GameList.Count() >= LOBBY_LIST_LIMIT) {
        Lobby_Refuse("a game beyond the list's room", sender);
        return;
    }
    // The first real game must land at index 1, so the placeholder goes in before it.
    if (Session.GameList.Count() == 0) Session.GameList.Add(new GameEntryType);
    GameEntryType* game = new GameEntryType;
    Widen(name, game->Name, NodeNameType::NAME_LENGTH);
    game->Address = sender;
    game->Open = open;
    game->LastTime = Now();
    // When the list cannot take the entry, it still belongs to this function and must be deleted.
    if (!Session.GameList.Add(game)) {
        delete game;
        return;
    }
    // A machine that hosts a game is shown as a game and no longer as a chat user.
    Remove_Chat_User(sender);
    games = users = true;
    if (open && JoinState < 2) PMessagePrintf(0, u"TXT_S_FORMED_NEW_GAME", game->Name);
    if (open) Lobby_Sound(&RulesClass::GameForming);
}

// Enters another member of the joined game into the player list. An address already listed is
// ignored, so repeated announcements change nothing.
void Player_Announce(GlobalPacketType const& p, IPXAddressClass const& sender, char const* name,
                     bool& users) {
    for (int i = 0; i < Session.LobbyPlayers.Count(); i++)
        if (Session.LobbyPlayers[i]->Address == sender) return;
    // The packet carries the CRC of its game's name. Without this test, players of other games on
    // the same network would enter the list.
    if (Session.GameList.Count() != 0 &&
        unsigned(p.Get(GlobalPacketType::GAME_CRC)) != Compute_Name_CRC_W(Session.LobbyGameName))
        return;
    WCHAR own[NodeNameType::NAME_LENGTH + 1];
    Widen(Session.Handle, own, NodeNameType::NAME_LENGTH + 1);
    // An announcement under the local player's own name is passed over, which also covers one's
    // own broadcast coming back.
    if (Same_Name(own, name)) return;
    int const slot = p.Get(GlobalPacketType::SLOT);
    // The slot is checked before an entry is made, since Set_Player_Slot uses it later. With four
    // slots, 0 to 3 pass.
    if (slot < 0 || slot >= Max_Slots()) {
        Lobby_Refuse("a player announcement with a slot out of range", sender);
        return;
    }
    if (Session.LobbyPlayers.Count() >= LOBBY_LIST_LIMIT) {
        Lobby_Refuse("a player beyond the list's room", sender);
        return;
    }
    NodeNameType* entry = new NodeNameType;
    Widen(name, entry->Name, NodeNameType::NAME_LENGTH + 1);
    entry->Address = sender;
    // An invalid country or colour does not refuse the player; the entry gets -2 in its place.
    entry->Country =
        Lobby_Valid_Country(p.Get(GlobalPacketType::COUNTRY)) ? p.Get(GlobalPacketType::COUNTRY) : -2;
    int const color = p.Get(GlobalPacketType::COLOR);
    entry->Set_Color(Lobby_Valid_Color(color) ? color : -2);
#if TV2_EDITION_QM
    entry->Start = -2;
    entry->Team = -2;
#endif
    // Any value but 0 marks an observer, whose team is -1.
    entry->Team_Id = p.Get(GlobalPacketType::OBSERVER) != 0 ? -1 : 0;
    if (!Session.LobbyPlayers.Add(entry)) {
        delete entry;
        return;
    }
    // The slot is set only after the list has taken the entry; otherwise it could point to an
    // entry deleted on the failure path above.
    Set_Player_Slot(entry, slot);
    Remove_Chat_User(sender);
    Enable_Start_Button();
    Enable_Player_Combos();
    Lobby_Sound(&RulesClass::PlayerJoined);
    Debug_Line("New Player\n");
    users = true;
}

void Lobby_Presence(GlobalPacketType const& p, IPXAddressClass const& sender, char const* name, bool& users) {
    // One's own broadcast is recognised by the unique number and not by name, so two players with
    // equal names still see each other.
    if (unsigned(p.Get(GlobalPacketType::PAYLOAD)) == Session.UniqueID) return;
    for (int i = 0; i < Session.ChatUsers.Count(); i++) {
        UserEntryType* user = Session.ChatUsers[i];
        if (!(user->Address == sender)) continue;
        Widen(name, user->Name, NodeNameType::NAME_LENGTH);
        user->LastTime = Now();
        // Clearing the mark lets Net2ServiceGameList ask this user again after the next long
        // silence.
        user->Queried = 0;
        user->Color = unsigned(p.Get(GlobalPacketType::COLOR));
        // The redraw is asked for only while no game is selected.
        if (CurGame == 0) users = true;
        return;
    }
    if (Session.ChatUsers.Count() >= LOBBY_LIST_LIMIT) {
        Lobby_Refuse("a user beyond the list's room", sender);
        return;
    }
    // The local player takes index 0 before the first other user is added. Remove_Chat_User and
    // the timeout sweep rely on this and skip that row.
    if (Session.ChatUsers.Count() == 0) {
        UserEntryType* self = new UserEntryType;
        Widen(Session.Handle, self->Name, NodeNameType::NAME_LENGTH);
        Session.ChatUsers.Add(self);
    }
    UserEntryType* user = new UserEntryType;
    Widen(name, user->Name, NodeNameType::NAME_LENGTH);
    user->Address = sender;
    user->LastTime = Now();
    user->Color = unsigned(p.Get(GlobalPacketType::COLOR));
    if (!Session.ChatUsers.Add(user)) delete user;
    if (CurGame == 0) users = true;
}

// With an address it answers that one machine and asks for acknowledgement; with null it
// broadcasts without.
void Send_Presence(IPXAddressClass* to) {
    GlobalPacketType answer;
    answer.Put(GlobalPacketType::COMMAND, NET_LOBBY_PRESENCE);
    answer.Set_Name(Session.Handle);
    answer.Put(GlobalPacketType::PAYLOAD, int(Session.UniqueID));
    answer.Put(GlobalPacketType::COLOR, Session.ColorIdx);
    Send_Lobby_Packet(answer, to != nullptr, to);
}

// The host's answer to a guest. The tests for game, name, room, matching data and version come
// first and each one that fails sends its own reason; a player entry is made only after all have
// passed.
void Join_Request(GlobalPacketType const& p, IPXAddressClass& sender, char const* name, bool& users) {
    if (Session.LobbyPlayers.Count() == 0 || !Lobby_Is_Host()) {
        Refuse_Join(sender, REJECT_NO_GAME);
        return;
    }
    bool repeat = false;
    // Entry 0, the host, is tested separately below. Here an equal name is a retry when the
    // address is equal too, and a name clash when it is not.
    for (int i = 1; i < Session.LobbyPlayers.Count(); i++) {
        NodeNameType* entry = Session.LobbyPlayers[i];
        if (!Same_Name(entry->Name, name)) continue;
        if (!(entry->Address == sender)) {
            Refuse_Join(sender, REJECT_NAME);
            return;
        }
        repeat = true;
        break;
    }
    if (Same_Name(Session.LobbyPlayers[0]->Name, name)) {
        Refuse_Join(sender, REJECT_NAME);
        return;
    }
    // A retried request of a guest already seated gets no second entry and no answer.
    if (repeat) return;
    bool const observer = p.Get(GlobalPacketType::OBSERVER) == 1;
    // Observers and players fill different places, so a game with no free player slot can still
    // take an observer, and the other way round.
    if (observer ? No_Observer_Slot() : Slots_Filled()) {
        Refuse_Join(sender, REJECT_FULL);
        return;
    }
    // All four numbers must equal the host's own, or the two machines would play by different data
    // or builds.
    if (p.Get(GlobalPacketType::RULES_ID) != RulesID || p.Get(GlobalPacketType::AI_ID) != AIID ||
        p.Get(GlobalPacketType::ART_ID) != ArtID || p.Get(GlobalPacketType::BUILD) != Build_Number()) {
        Refuse_Join(sender, REJECT_MISMATCH);
        return;
    }
    if (Session.LobbyPlayers.Count() >= LOBBY_LIST_LIMIT) {
        Refuse_Join(sender, REJECT_FULL);
        return;
    }
    VerNum.Init_Clipping();
    // Finds the version both sides can speak within the guest's lowest and highest. Two results
    // are not versions but refusals: 0xFFFFFFFF blames the host's version, 0 the guest's.
    unsigned const clipped = VerNum.Clip_Version(unsigned(p.Get(GlobalPacketType::MIN_VERSION)),
                                                 unsigned(p.Get(GlobalPacketType::MAX_VERSION)));
    Session.GameVersion = clipped;
    if (clipped == 0xFFFFFFFFu) {
        Refuse_Join(sender, REJECT_OUTDATED_HOST);
        return;
    }
    if (clipped == 0) {
        Refuse_Join(sender, REJECT_OUTDATED_GUEST);
        return;
    }
    Session.ExchangeProtocol = VerNum.Version_Protocol(clipped);
    NodeNameType* entry = new NodeNameType;
    Widen(name, entry->Name, NodeNameType::NAME_LENGTH + 1);
    entry->Address = sender;
    int const country = p.Get(GlobalPacketType::COUNTRY);
    int const color = p.Get(GlobalPacketType::COLOR);
    // A country that is unknown or not allowed is replaced by the default one, and a colour that
    // is unknown or taken by -2; neither refuses the guest.
    entry->Country =
        Lobby_Valid_Country(country) && Lobby_Country_Allowed(country) ? country : Lobby_Default_Country();
    entry->Set_Color(Lobby_Valid_Color(color) && !Is_Color_Taken(color, nullptr) ? color : -2);
    // An observer's country, team and colour are fixed, whatever the request asked for.
    if (observer) {
        entry->Country = -3;
        entry->Team_Id = -1;
        entry->Set_Color(-2);
    } else if (country == -3) {
        // Country -3 marks an observer, so a guest who joins as a player may not keep it.
        entry->Country = Lobby_Default_Country();
    }
#if TV2_EDITION_QM
    entry->Start = -2;
    entry->Team = Session.GameMode != nullptr ? Session.GameMode->ForcedTeam() : -2;
#endif
    Session.LobbyPlayers.Add(entry);
    int const slot = Assign_Slot(entry);
    Enable_Start_Button();
    GlobalPacketType accept;
    accept.Put(GlobalPacketType::COMMAND, NET_JOIN_ACCEPT);
    accept.Set_Name(Session.Handle);
    // The reply tells what was granted, not what was asked: a guest who wanted a colour already in
    // use is told -2.
    accept.Put(GlobalPacketType::COUNTRY, entry->Country);
    accept.Put(GlobalPacketType::COLOR, entry->Get_Color());
    accept.Put(GlobalPacketType::SLOT, slot);
    accept.Put(GlobalPacketType::OBSERVER, LobbyObserverSlot);
    // The accept goes out before the slot names below, because a guest takes those only when
    // From_Host holds, which needs its JoinState to be 2.
    Send_Lobby_Packet(accept, true, &sender);
    // A fixed count of -1 means the mode sets none, and the scenario's own limit stays.
    if (Session.GameMode != nullptr && Session.GameMode->FixedPlayerCount() != -1)
        Session.ScenarioMaxPlayers = Session.GameMode->FixedPlayerCount();
    PumpGameopts(true, false);
    Send_Slot_Names();
    Refresh_Selected_Mode();
    Lobby_Sound(&RulesClass::PlayerJoined);
    users = true;
}

void Join_Accept(GlobalPacketType const& p, IPXAddressClass const& sender, char const* name, bool& users) {
    // A second accept would clear the player list of a guest already seated, so it is ignored.
    if (JoinState == 2) return;
    // Only the host that was asked seats the local player.
    if (JoinState != 1 || CurGame < 1 || CurGame >= Session.GameList.Count() ||
        !(Session.GameList[CurGame]->Address == sender)) {
        Lobby_Refuse("a join accept from a machine not asked", sender);
        return;
    }
    int const slot = p.Get(GlobalPacketType::SLOT);
    int const observer_slot = p.Get(GlobalPacketType::OBSERVER);
    int const country = p.Get(GlobalPacketType::COUNTRY);
    int const color = p.Get(GlobalPacketType::COLOR);
    // Every value is checked before anything is changed, so a refused accept leaves the lobby as
    // it was. The granted slot must be 0 to 7, while the observer slot may also be -1.
    if (slot < 0 || slot >= 8 || observer_slot < -1 || observer_slot >= 8 ||
        !(Lobby_Valid_Country(country) || country == -3) || !Lobby_Valid_Color(color)) {
        Lobby_Refuse("a join accept with a value out of range", sender);
        return;
    }
    // The game goes by the name in the accept, the host's handle. Its CRC is what later
    // announcements and chat lines are compared with.
    Widen(name, Session.LobbyGameName, NodeNameType::NAME_LENGTH + 1);
    Session.Set_Side(country, false);
    Session.Set_Color(color, false);
    JoinState = 2;
    Session.HostAddress = sender;
    // The map transfer asks the game's host, and takes its chunks only from there.
    Session.GameHostAddress = sender;
    // The list is rebuilt with the local player alone at index 0; the others enter through their
    // announcements.
    for (int i = 0; i < Session.LobbyPlayers.Count(); i++) delete Session.LobbyPlayers[i];
    Session.LobbyPlayers.Clear();
    NodeNameType* self = new NodeNameType;
    Widen(Session.Handle, self->Name, NodeNameType::NAME_LENGTH + 1);
    self->Country = Session.Chosen_House();
    self->Set_Color(Session.Chosen_Color());
#if TV2_EDITION_QM
    self->Start = -2;
    self->Team = -2;
#endif
    LobbyObserverSlot = observer_slot;
    // Being an observer needs both the observer slot and country -3. Slot 7 with observer slot 7
    // and country -3 gives team -1; slot 3 leaves the team as it was.
    if (observer_slot == slot && country == -3) self->Team_Id = -1;
    Session.LobbyPlayers.Add(self);
    Net2IsGameListActive = false;
    _netresponse = 0;
    Clear_Slot_Lists();
    Reset_Slots();
    Seat_First_Player(slot);
    Enter_Guest_Lobby();
    // Asks for games, players and presence at once instead of waiting for the timers, so that the
    // new lobby fills quickly.
    Send_Join_Queries(1, 1, 1, 0);
    users = true;
}

// One command has two meanings. In state 1 it is the asked host's refusal and carries a reason; in
// state 2 it is the host removing a seated guest. In state -1 it is shown as a name clash, and in
// the other states it is ignored.
void Join_Reject(GlobalPacketType const& p, IPXAddressClass const& sender, bool& users) {
    int reason;
    if (JoinState == -1) {
        reason = REJECT_NAME;
    } else if (JoinState == 1) {
        if (CurGame < 1 || CurGame >= Session.GameList.Count() ||
            !(Session.GameList[CurGame]->Address == sender)) {
            Lobby_Refuse("a join refusal from a machine not asked", sender);
            return;
        }
        reason = p.Get(GlobalPacketType::PAYLOAD);
        JoinState = -1;
    } else if (JoinState == 2) {
        if (!From_Host(sender)) {
            Lobby_Refuse("a removal from a machine not the host", sender);
            return;
        }
        // The sign-off must go out before the player list is deleted below, as it is sent to the
        // addresses in that list.
        Send_Sign_Off_All();
        Session.LobbyGameName[0] = 0;
        Clear_Slot_Lists();
        Fill_Slots();
        for (int i = 0; i < Session.LobbyPlayers.Count(); i++) delete Session.LobbyPlayers[i];
        Session.LobbyPlayers.Clear();
        for (int i = 0; i < Session.ChatUsers.Count(); i++) delete Session.ChatUsers[i];
        Session.ChatUsers.Clear();
        CurGame = 0;
        Net2IsGameListActive = true;
        JoinState = -1;
        users = true;
        reason = REJECT_REMOVED;
    } else {
        return;
    }
    PMessagePrintf(0, u"TXT_REQUEST_DENIED");
    Lobby_Sound(&RulesClass::SystemError);
    // The reason is the index: 0 is the name clash, 1 the full game. Index 4 has no text, so no
    // box is shown for it.
    static char const* const texts[] = {
        "TXT_NAME_MUSTBE_UNIQUE", "TXT_GAME_FULL", "TXT_YOURGAME_OUTDATED", "TXT_DESTGAME_OUTDATED", nullptr,
        "TXT_GAME_CANCELLED",     "TXT_MISMATCH"};
    // The reason may come straight from a packet, so its range is checked before it is used as an
    // index.
    if (reason >= 0 && reason <= REJECT_MISMATCH && texts[reason] != nullptr) {
        char const* text = texts[reason];
        // A guest who asked as an observer is told that the observer places are full, not the
        // game.
        if (reason == REJECT_FULL && Lobby_Observer_Mode()) text = "TXT_OBSERVER_FULL";
        Lobby_Message_Box(text);
    }
    // With a dialog other than the game list on top, 2 ends the receiving until the response has
    // been dealt with.
    if (WS_Top_Window_ID() != DIALOG_GAME_LIST) _netresponse = 2;
    Send_Join_Queries(0, 0, 1, 0);
}

// Forgets a machine in every list it may appear in: as host, in a slot, as player and as chat
// user.
void Sign_Off(IPXAddressClass const& sender, char const* name, bool& games, bool& users) {
    for (int i = 1; i < Session.GameList.Count(); i++) {
        GameEntryType* game = Session.GameList[i];
        // Name and address must both match, so a machine can withdraw only its own game.
        if (!Same_Name(game->Name, name) || !(game->Address == sender)) continue;
        if (i == CurGame) {
            Clear_Slot_Lists();
            Fill_Slots();
            for (int k = 0; k < Session.LobbyPlayers.Count(); k++) delete Session.LobbyPlayers[k];
            Session.LobbyPlayers.Clear();
            if (WS_Top_Window_ID() == DIALOG_GUEST) _netresponse = 2;
            // Losing the game that was joined or asked ends the join just as a refusal does.
            if (JoinState >= 1) JoinState = -1;
        }
        delete game;
        Session.GameList.Delete_Index(i);
        CurGame = i - 1;
        Send_Join_Queries(0, 1, 1, 0);
        games = true;
        // The deletion moved the next game to this index, so it has to be looked at again.
        i--;
    }
    // The slots point to the player entries, so the slot is released before the entry is deleted.
    Release_Slot_By_Address(sender);
    bool removed = false;
    for (int i = 0; i < Session.LobbyPlayers.Count();) {
        if (Session.LobbyPlayers[i]->Address == sender) {
            delete Session.LobbyPlayers[i];
            Session.LobbyPlayers.Delete_Index(i);
            removed = true;
        } else {
            i++;
        }
    }
    Remove_Chat_User(sender);
    // The sound and the host's controls concern only someone who sat in the game; a chat user who
    // leaves just causes a redraw.
    if (removed) {
        Lobby_Sound(&RulesClass::PlayerLeft);
        Enable_Start_Button();
        Enable_Player_Combos();
        if (Session.GameMode != nullptr) Session.GameMode->UpdateMapChoice();
    }
    users = true;
}

void Start_Game(GlobalPacketType const& p, IPXAddressClass const& sender, int command) {
    // Only a seated guest can be started, and as the state becomes 3 or 4 below, a repeated start
    // has no further effect.
    if (JoinState != 2) return;
    if (!From_Host(sender)) {
        Lobby_Refuse("a start from a machine not the host", sender);
        return;
    }
    // A frame lead out of range is not taken; the guest starts with its own.
    int const ahead = p.Get(GlobalPacketType::PAYLOAD);
    // Leads from 1 to 250 are taken; 0 or 251 keeps the present value.
    if (ahead >= 1 && ahead <= 250)
        Session.MaxAhead = ahead;
    else
        std::fprintf(stderr, "lobby: the start's frame lead %d is out of range; %d kept\n", ahead,
                     Session.MaxAhead);
    Session.HostAddress = sender;
    Session.GameHostAddress = sender;
    Session.NumPlayers = Session.LobbyPlayers.Count();
    _netresponse = 1;
    // The two start commands differ only in the state they leave: 3 for NET_START_GAME, 4 for the
    // other.
    JoinState = command == NET_START_GAME ? 3 : 4;
}

void Host_Options(GlobalPacketType const& p, IPXAddressClass const& sender, char const* name) {
    char text[GlobalPacketType::TEXT_SIZE];
    if (!p.Get_Text(GlobalPacketType::TEXT, GlobalPacketType::TEXT_COLOR, text, int(sizeof text))) {
        Lobby_Refuse("an options text without its end", sender);
        return;
    }
    // Acceptance and map state speak for the sender alone: its own entry, by address and name.
    bool const own_state = text[0] == 'A' || text[0] == 'K';
    if (own_state ? Find_Player(name, &sender) == nullptr : !From_Host(sender)) {
        Lobby_Refuse("options from a machine that does not speak for them", sender);
        return;
    }
    // The named player must be in the list even when the text comes from the host.
    if (Find_Player(name, nullptr) != nullptr && !Net2GameStarted) DecodePubGameopt(text, name);
}

// The host's side of a guest changing its settings. The entry is looked up by name in the slots
// and must have the sender's address before its text is read.
void Player_Choice(GlobalPacketType const& p, IPXAddressClass const& sender, char const* name, bool& users) {
    if (!Lobby_Is_Host()) return;
    NodeNameType* entry = nullptr;
    for (NodeNameType* slot : Slots)
        if (Is_Real_Player_Entry(slot) && Same_Name(slot->Name, name)) {
            entry = slot;
            break;
        }
    if (entry == nullptr) return;
    if (!(entry->Address == sender)) {
        Lobby_Refuse("a player choice for another's entry", sender);
        return;
    }
    if (Net2GameStarted) return;
    char text[GlobalPacketType::TEXT_SIZE];
    // Reading starts one character into the text, since the first is not part of the numbers.
    if (!p.Get_Text(GlobalPacketType::TEXT + 1, GlobalPacketType::TEXT_COLOR, text, int(sizeof text))) {
        Lobby_Refuse("a player choice without its end", sender);
        return;
    }
    // Numbers the text lacks stay 0: "3,5" gives 3, 5, 0 and 0.
    int values[4] = {};
    int parsed = std::sscanf(text, "%d,%d,%d,%d", &values[0], &values[1], &values[2], &values[3]);
    (void)parsed;
    int const country = values[0], color = values[1];
    if (!(Lobby_Valid_Country(country) || country == -3) || !Lobby_Valid_Color(color)) {
        Lobby_Refuse("a player choice out of range", sender);
        return;
    }
    bool changed = false;
    if (entry->Country != country) {
        entry->Country = country;
        changed = true;
    }
    if (entry->Get_Color() != color) {
        // A colour in use is not granted; the entry gets -2, and the options sent below tell the
        // guest so.
        entry->Set_Color(Session.Is_Color_Used(color) ? -2 : color);
        changed = true;
    }
#if TV2_EDITION_QM
    int const start = values[2], team = values[3];
    if (start < -2 || start >= 8 || team < -2 || team >= 8) {
        Lobby_Refuse("a player choice out of range", sender);
        return;
    }
    if (entry->Start != start) {
        // As with colours, a start position another player holds becomes -2.
        entry->Start = Is_Start_Taken(start, entry) ? -2 : start;
        changed = true;
    }
    if (entry->Team != team) {
        entry->Team = team;
        changed = true;
    }
#endif
    // Options go out only after a real change, so a repeated choice causes no traffic.
    if (!changed) return;
    PumpGameopts(true, false);
    users = true;
}

// Tells each listed player with an acknowledged packet, then the whole network by broadcast, so
// that machines outside the game drop it as well.
void Send_Sign_Off_All() {
    GlobalPacketType off;
    off.Put(GlobalPacketType::COMMAND, NET_SIGN_OFF);
    off.Set_Name(Session.Handle);
    for (int i = 1; i < Session.LobbyPlayers.Count(); i++) {
        Send_Lobby_Packet(off, true, &Session.LobbyPlayers[i]->Address);
        Call_Back();
    }
    Send_Lobby_Packet(off, false, nullptr);
    if (Session.IsBridge) Send_Lobby_Packet(off, false, &Session.DestNet);
    // Gives queued packets up to 200 rounds to leave. The loop ends sooner when the queue is empty
    // or the service fails.
    for (int i = 0; i < 200 && Ipx.Global_Num_Send() > 0 && Ipx.Service(); i++) Call_Back();
}

} // namespace

void Get_Join_Responses() {
    // A response not yet dealt with must be cleared first; until then packets wait in the queue.
    if (_netresponse != 0) return;
    bool games = false, users = false;
    for (;;) {
        Call_Back();
        int length = 0;
        // The buffer is zeroed for each packet, so fields a short packet does not reach read as 0
        // and not as the previous packet's bytes.
        std::memset(Session.GlobalPacket, 0, sizeof Session.GlobalPacket);
        if (!Ipx.Get_Global_Message(Session.GlobalPacket, length, Session.GlobalSender,
                                    Session.GlobalProductID))
            break;
        Session.GlobalPacketLength = length;
        if (Session.GlobalProductID != Lobby_Product_ID()) continue;
        // The handlers work on copies, because the Session buffers are shared; Reject_Join, for
        // one, writes to the same packet buffer.
        GlobalPacketType packet;
        std::memcpy(packet.Bytes, Session.GlobalPacket, sizeof packet.Bytes);
        IPXAddressClass sender = Session.GlobalSender;
        if (length < GlobalPacketType::PAYLOAD) {
            Lobby_Refuse("a lobby packet cut short", sender);
            continue;
        }
        // True means the packet has been dealt with there, and the switch below must not see it
        // again.
        if (Process_Global_Packet(&packet, &sender)) continue;
        char name[GlobalPacketType::NAME_SIZE];
        packet.Get_Name(name);
        int const command = packet.Command();
        switch (command) {
        case NET_GAME_ANNOUNCE:
            Game_Announce(packet, sender, name, games, users);
            break;
        case NET_PLAYER_ANNOUNCE:
            Player_Announce(packet, sender, name, users);
            break;
        case NET_LOBBY_PRESENCE:
            Lobby_Presence(packet, sender, name, users);
            break;
        case NET_QUERY_PRESENCE:
            // A player who is joining or seated does not answer and so drops out of the others'
            // chat lists.
            if (JoinState == 1 || JoinState == 2) break;
            Send_Presence(&sender);
            Call_Back();
            break;
        case NET_JOIN_REQUEST:
            Join_Request(packet, sender, name, users);
            break;
        case NET_JOIN_ACCEPT:
            Join_Accept(packet, sender, name, users);
            break;
        case NET_JOIN_REJECT:
            Join_Reject(packet, sender, users);
            break;
        case NET_SIGN_OFF:
            Sign_Off(sender, name, games, users);
            break;
        case NET_START_GAME:
        case NET_START_GAME_ALT:
            Start_Game(packet, sender, command);
            break;
        case NET_CHAT: {
            // Inside a game only chat carrying that game's CRC is shown; outside, every line is.
            if (JoinState == 2 &&
                unsigned(packet.Get(GlobalPacketType::CHAT_CRC)) != Compute_Name_CRC_W(Session.LobbyGameName))
                break;
            WCHAR line[GlobalPacketType::CHAT_CHARS];
            std::memcpy(line, packet.Bytes + GlobalPacketType::CHAT, sizeof line);
            // The line may fill its field to the last character, so the end is set here.
            line[GlobalPacketType::CHAT_CHARS - 1] = 0;
            WCHAR speaker[NodeNameType::NAME_LENGTH + 1];
            Widen(name, speaker, NodeNameType::NAME_LENGTH + 1);
            int const color = packet.Get(GlobalPacketType::CHAT_COLOR);
            // The line is an argument, never the format: it is another machine's text.
            PMessagePrintf(color >= 0 && color < 8 ? color : 0, u"[%s] %s", speaker, line);
            Lobby_Sound(&RulesClass::IncomingMessage);
            break;
        }
        case NET_SLOT_NAMES: {
            if (Lobby_Is_Host()) break;
            if (!From_Host(sender)) {
                Lobby_Refuse("slot names from a machine not the host", sender);
                break;
            }
            // The buffer has one character more than the payload can fill and starts as zeros, so
            // the list is terminated whatever arrives.
            WCHAR list[(GlobalPacketType::SIZE - GlobalPacketType::PAYLOAD) / 2 + 1] = {};
            // Dividing and multiplying by 2 keeps whole characters only: a payload of 101 bytes
            // would give 50 characters, 100 bytes.
            std::memcpy(list, packet.Bytes + GlobalPacketType::PAYLOAD,
                        (GlobalPacketType::SIZE - GlobalPacketType::PAYLOAD) / 2 * 2);
            Set_Slot_Names(list);
            users = true;
            break;
        }
        case NET_HOST_OPTIONS:
            Host_Options(packet, sender, name);
            break;
        case NET_PLAYER_CHOICE:
            Player_Choice(packet, sender, name, users);
            break;
        case NET_PREVIEW_UPLOAD:
            if (WS_Top_Window_ID() == DIALOG_GUEST && From_Host(sender)) Receive_Random_Map_Preview();
            break;
        case NET_PREVIEW_REQUEST:
            if (WS_Top_Window_ID() == DIALOG_HOST) {
                Enable_Start_Button();
                Send_Preview_To_Guests();
                users = true;
            }
            break;
        case NET_START_REMINDER:
            if (Lobby_Is_Host()) break;
            if (!From_Host(sender)) {
                Lobby_Refuse("a start reminder from a machine not the host", sender);
                break;
            }
            Handle_Start_Reminder();
            break;
        default:
            break;
        }
        // This leaves the receiving loop, not the switch: once a response is set, the remaining
        // packets stay queued.
        if (_netresponse != 0) break;
    }
    // However many packets changed the lists, each display is redrawn once.
    if (users) _Net2DisplayUsers(true);
    if (games) Net2DisplayGameList();
}

namespace {

// A countdown in ticks. One that was never started reads as run out, so its first query is due at
// once.
struct QueryTimer {
    int Start = -1;
    int Length = 0;
    int Left() const {
        if (Start == -1) return 0;
        // Started at 1000 with length 120, it has 70 left at 1050; at 1200 the result is -80,
        // which is answered as 0.
        int const left = Length - (int(Now()) - Start);
        return left < 0 ? 0 : left;
    }
    void Restart(int length) {
        Start = int(Now());
        Length = length;
    }
};
QueryTimer GameListTimer, PlayerTimer, ChatTimer;

// A bridged network is not reached by the plain broadcast, so it gets its own copy.
void Broadcast(GlobalPacketType const& packet) {
    Send_Lobby_Packet(packet, false, nullptr);
    if (Session.IsBridge) Send_Lobby_Packet(packet, false, &Session.DestNet);
}

} // namespace

void Reset_Join_Queries() {
    // All three timers then read 0, which makes the next Send_Join_Queries ask for whatever its
    // other conditions allow.
    GameListTimer = PlayerTimer = ChatTimer = QueryTimer{};
}

// Sends up to three queries, each when its force argument is set or its own timer has run out.
// Restarting all timers first holds back the timed ones, so that such a call sends only what is
// forced.
void Send_Join_Queries(int force_games, int force_players, int force_presence, int restart_all) {
    if (restart_all) {
        GameListTimer.Restart(120);
        PlayerTimer.Restart(35);
        ChatTimer.Restart(83);
    }
    if (force_games || GameListTimer.Left() == 0) {
        GameListTimer.Restart(120);
        // A host does not look for other games on the timer, but the timer still restarts.
        if (force_games || WS_Top_Window_ID() != DIALOG_HOST) {
            GlobalPacketType query;
            query.Put(GlobalPacketType::COMMAND, NET_QUERY_GAMES);
            query.Set_Name(Session.Handle);
            Broadcast(query);
        }
    }
    bool const selected = CurGame >= 1 && CurGame < Session.GameList.Count();
    if (force_players || (selected && PlayerTimer.Left() == 0)) {
        PlayerTimer.Restart(35);
        GlobalPacketType query;
        query.Put(GlobalPacketType::COMMAND, NET_QUERY_PLAYERS);
        // The query names the selected game; when forced with none selected, it goes out without a
        // name being set.
        if (selected) {
            char name[GlobalPacketType::NAME_SIZE];
            Narrow(Session.GameList[CurGame]->Name, name, int(sizeof name));
            query.Set_Name(name);
        }
        Broadcast(query);
    }
    // Once seated, the player no longer announces presence by the timer; a forced call still does.
    if (force_presence || (ChatTimer.Left() == 0 && JoinState <= 1)) {
        ChatTimer.Restart(83);
        GlobalPacketType presence;
        presence.Put(GlobalPacketType::COMMAND, NET_LOBBY_PRESENCE);
        presence.Set_Name(Session.Handle);
        presence.Put(GlobalPacketType::PAYLOAD, int(Session.UniqueID));
        presence.Put(GlobalPacketType::COLOR, Session.ColorIdx);
        Broadcast(presence);
    }
}

void Net2ServiceGameList() {
    unsigned const now = Now();
    for (int i = 1; i < Session.GameList.Count(); i++) {
        GameEntryType* game = Session.GameList[i];
        // The joined game does not time out here; it ends by sign-off or removal.
        if (std::u16string_view(game->Name) == std::u16string_view(Session.LobbyGameName)) continue;
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // is 32 ticks.
        if (now - game->LastTime <= 300) continue;
        char name[NodeNameType::NAME_LENGTH + 1] = {};
        for (int k = 0; k < NodeNameType::NAME_LENGTH && game->Name[k] != 0; k++)
            name[k] = game->Name[k] < 0x80 ? char(game->Name[k]) : '?';
        Debug_Line("Game '%s' has timed out\n", name);
        delete game;
        Session.GameList.Delete_Index(i);
        Net2DisplayGameList();
        if (i <= CurGame) {
            _Net2DisplayUsers(false);
            Send_Join_Queries(0, 1, 0, 0);
        }
    }
    for (int i = 1; i < Session.ChatUsers.Count(); i++) {
        UserEntryType* user = Session.ChatUsers[i];
        // A time of 0 means none was recorded, so the user's silence is counted from now.
        if (user->LastTime == 0) user->LastTime = now;
        // After more than 300 silent ticks the user is asked once; an answer renews the time
        // through Lobby_Presence. Without one the entry goes after more than 360, so there are
        // about 60 ticks to reply.
        if (now - user->LastTime > 360) {
            delete user;
            Session.ChatUsers.Delete_Index(i);
            // Steps back so that the entry which moved to this index is not skipped.
            i--;
            _Net2DisplayUsers(false);
        } else if (now - user->LastTime > 300 && !user->Queried) {
            GlobalPacketType query;
            query.Put(GlobalPacketType::COMMAND, NET_QUERY_PRESENCE);
            query.Set_Name(Session.Handle);
            Send_Lobby_Packet(query, false, &user->Address);
            Call_Back();
            user->Queried = 1;
        }
    }
}

void Net2DisplayGameList() {
    if (WS_Top_Window_ID() != DIALOG_GAME_LIST) return;
    // A selection past the end moves to the last game, and that game's players are asked for. An
    // empty list gives -1, which the next check raises to 0.
    if (CurGame >= Session.GameList.Count()) {
        CurGame = Session.GameList.Count() - 1;
        Send_Join_Queries(0, 1, 0, 0);
    }
    if (CurGame < 0) CurGame = 0;
    Draw_Game_List();
}

void _Net2DisplayUsers(bool refresh_flag) {
    Draw_Users_List(refresh_flag);
}

void Net2DisplayUsers() {
    _Net2DisplayUsers(false);
}

bool Update_Lobby_Count(int new_count, bool ai_allowed, bool observers_allowed) {
    return Slots_Need_Confirm(new_count, ai_allowed, observers_allowed);
}

bool Init_Network() {
    if (!Ipx.Init()) return false;
    // The bridge applies to local play only, and of the stored address just the network part is
    // used.
    if (Session.Type != GAME_INTERNET && Session.IsBridge) {
        unsigned char net[4], node[6];
        Session.DestNet.Get_Address(net, node);
        if (Ipx.GlobalChannel != nullptr) Ipx.GlobalChannel->Set_Bridge(net);
    }
    return true;
}

// The network comes first: if it fails, no lobby entries or slots are set up.
bool Net2Init_Network() {
    if (!Init_Network()) return false;
    Init_Lobby_Entries();
    Clear_Slot_Lists();
    Reset_Slots();
    return true;
}

void Shutdown_Network() {
    Session.LobbyGameName[0] = 0;
    delete PacketTransport;
    // The pointer is cleared so that a second shutdown deletes nothing.
    PacketTransport = nullptr;
}

void Net2Shutdown_Network() {
    Free_Lobby_Entries();
    Shutdown_Network();
}

void Send_Slot_Names() {
    // Entry 0 is the local player, so with fewer than two entries there is nobody to send to.
    if (Session.LobbyPlayers.Count() < 2) return;
    GlobalPacketType packet;
    packet.Put(GlobalPacketType::COMMAND, NET_SLOT_NAMES);
    packet.Set_Name(Session.Handle);
    WCHAR list[(GlobalPacketType::SIZE - GlobalPacketType::PAYLOAD) / 2] = {};
    Get_Slot_Names(list, int(sizeof list / sizeof list[0]));
    // Ends the list even when the names fill the whole payload.
    list[sizeof list / sizeof list[0] - 1] = 0;
    std::memcpy(packet.Bytes + GlobalPacketType::PAYLOAD, list, sizeof list);
    for (int i = 1; i < Session.LobbyPlayers.Count(); i++) {
        Send_Lobby_Packet(packet, true, &Session.LobbyPlayers[i]->Address);
        Call_Back();
    }
}

// Only tells the guest. Its entry stays until the guest, on receiving this, signs off and Sign_Off
// deletes it here.
void Reject_Join(NodeNameType* entry) {
    if (entry == nullptr) return;
    std::memset(Session.GlobalPacket, 0, sizeof Session.GlobalPacket);
    GlobalPacketType packet;
    packet.Put(GlobalPacketType::COMMAND, NET_JOIN_REJECT);
    packet.Set_Name(Session.Handle);
    packet.Put(GlobalPacketType::PAYLOAD, REJECT_REMOVED);
    std::memcpy(Session.GlobalPacket, packet.Bytes, sizeof packet.Bytes);
    Send_Lobby_Packet(packet, true, &entry->Address);
}

void Clear_Listbox(ListClass* list) {
    if (list == nullptr) return;
    while (list->Count() > 0) {
        // The list's texts are arrays that must be freed here; the pointer is fetched before the
        // item is removed, after which the list no longer gives it.
        unsigned short const* text = list->Get_Item(0);
        list->Remove_Item(0);
        delete[] text;
    }
    list->Flag_To_Redraw();
}

// Runs one round of lobby service for a dialog; the answer is false every time.
bool Net2Callback() {
    Call_Back();
    Get_Join_Responses();
    return false;
}
