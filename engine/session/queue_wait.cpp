// Waiting for the other players of a network game: the frame-sync resends, the reconnect dialog
// with its bars and kick votes, dropping a player, and the per-frame driver of the exchange.
#include "session/queue_wait.h"

#include <strings.h>
#include <windows.h>
#include <winuser_controls.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "display/bkmous.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "files/callback.h"
#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "foundation/timer.h"
#include "frontend/ingame.h"
#include "frontend/windlg.h"
#include "frontend/msgbox.h"
#include "frontend/msgloop.h"
#include "frontend/ownerdraw.h"
#include "game/mainloop.h"
#include "game/scenario.h"
#include "game/scenlife.h"
#include "game/vanquel.h"
#include "graphics/surface.h"
#include "graphics/videomode.h"
#include "houses/house.h"
#include "input/keyboard.h"
#include "net/connmgr.h"
#include "net/ipx.h"
#include "net/nullmgr.h"
#include "net/ownertalk.h"
#include "online/online.h"
#include "rules/rules.h"
#include "session/event_packets.h"
#include "session/queue.h"
#include "session/queue_net.h"
#include "session/serial_session.h"
#include "session/session.h"
#include "session/sync.h"

#if !TV2_EDITION_QM
#include "winport/native/debug_output.h"
#endif

// Null whenever no dialog stands, which includes a wait whose dialog could not be created; the
// code that writes to it therefore checks it first.
HWND ReconnectDialog = nullptr;
// Set to -1 when the dialog opens and to 2 by its quit button. The window procedure only records
// the choice; the next Dialog_Step turns it into the wait's result.
int ReconnectResult = -1;

namespace {

constexpr int HOUSES = 8;
constexpr int RECEIVE_BUFFER_SIZE = 558;
// Shared by sending and receiving: Send_Packets builds the outgoing packets here and
// Wait_For_Players then reads incoming ones into it. Nothing may be kept in it from one step to
// the next.
char NetBuffer[RECEIVE_BUFFER_SIZE];

// For each target house, how many leading entries of its row in KickVoters are filled.
int KickVoteCount[HOUSES] = {};
// The row is the target's house and the entries are the voters' houses in order of arrival; -1
// marks an unfilled place.
int KickVoters[HOUSES][HOUSES] = {{-1, -1, -1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1, -1},
                                  {-1, -1, -1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1, -1},
                                  {-1, -1, -1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1, -1},
                                  {-1, -1, -1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1, -1}};
// Votes received but not yet counted. Dialog_Step takes one from the front per pass, and
// Clear_Kick_Votes empties it when the dialog opens, so a vote counts while the dialog stands.
std::vector<std::vector<unsigned char>> KickPackets;

// Whether the mouse was captured when the dialog opened, so that closing it captures the mouse
// again only in that case.
bool ReconnectMouseCaptured = false;
// The value of TacticalActive before the dialog step switched it off; Close_Reconnect_Dialog puts
// it back.
bool ReconnectSavedTactical = false;
// The countdown value last written, kept so that the text is rewritten when the second changes and
// not on each pass of the wait.
int ReconnectSeconds = -1;
// The wait's stopwatch in ticks as of the last Dialog_Step. The bars are painted from the window
// procedure, which cannot reach the wait's own timers.
int ReconnectElapsed = 0;
int ReconnectSlowCount = 0;
int ReconnectVerySlowCount = 0;
bool ReconnectSlowCounted = false;
bool ReconnectVerySlowCounted = false;
bool ReconnectPingTimedOut = false;

enum : int {
    ID_NAME_FIRST = 1600,
    ID_BAR_FIRST = 1608,
    ID_COUNTDOWN = 1616,
    ID_MESSAGES = 1617,
    ID_QUIT = 2,
};
// The name buttons by player slot.
// The owner-drawn controls' wide text and wide line.
constexpr UINT ODM_SET_WIDE_TEXT = 1202;
constexpr UINT ODM_ADD_WIDE_LINE = 1229;
// Slots 1 and 2 are crossed: slot 1 has control 1602 and slot 2 has 1601. A click must be looked
// up in this table and not computed as the ID less 1600. The bars, in contrast, follow the slots
// directly.
constexpr int NameButtonIDs[HOUSES] = {1600, 1602, 1601, 1603, 1604, 1605, 1606, 1607};

bool Is_Network() {
    return Session.Type == GAME_IPX || Session.Type == GAME_INTERNET;
}

bool Is_Serial() {
    return Session.Type == GAME_MODEM || Session.Type == GAME_NULL_MODEM;
}

// Bit 0 of ViaPacketRouter counts in an internet game alone; the other game types are never
// treated as routed.
bool Routed() {
    return Session.Type == GAME_INTERNET && (Session.ViaPacketRouter & 1) != 0;
}

// Gives -1 while there is no local player, so a caller that uses it as an index has to test it.
int Local_House() {
    return PlayerPtr != nullptr ? PlayerPtr->ID : -1;
}

// Whether a human player of the game has that house.
bool Is_Player_House(int house) {
    // The vote tables are indexed with houses that passed this test, so the range 0 to 7 must be
    // checked here even before the player list is searched.
    if (house < 0 || house >= HOUSES) return false;
    for (int i = 0; i < Session.Players.Count(); i++)
        if (Session.Players[i] != nullptr && Session.Players[i]->HouseIndex == house) return true;
    return false;
}

// A player's name as the dialog writes it; the local player's own for its house.
WCHAR const* House_Name(int house, ConnManClass* net) {
    if (house == Local_House() && Session.Players.Count() > 0 && Session.Players[0] != nullptr)
        return Session.Players[0]->Name;
    // The connection's own name comes first. Without one the house's interface name serves, and an
    // index outside the house list gives an empty text instead of null.
    if (net != nullptr && Is_Network()) {
        WCHAR const* name = Ipx.Connection_Name(house);
        if (name != nullptr) return name;
    }
    HouseClass const* const owner = house >= 0 && house < Houses.Count() ? Houses[house] : nullptr;
    return owner != nullptr ? owner->UINameText : u"";
}

// A label without a string gives an empty text, so the result can be formatted or walked without a
// null test.
WCHAR const* Text(char const* label) {
    WCHAR const* text = StringTable::LoadString(label);
    return text != nullptr ? text : u"";
}

// The format with its first %d (or %s) taking the number.
void Format_Number(WCHAR* out, int size, WCHAR const* format, int value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", value);
    int o = 0;
    bool done = false;
    // Stopping at size - 1 keeps one place for the closing zero, also when the digits are what
    // fills the buffer.
    for (int i = 0; format[i] != 0 && o < size - 1; i++) {
        // With the value 12, "Time %d of %d" becomes "Time 12 of %d": once the number is in, later
        // placeholders are copied as they stand.
        if (!done && format[i] == u'%' && (format[i + 1] == u'd' || format[i + 1] == u's')) {
            for (char const* d = digits; *d != 0 && o < size - 1; d++) out[o++] = WCHAR(*d);
            // Skips the conversion letter; the loop's own step skips the percent sign.
            i++;
            done = true;
        } else {
            out[o++] = format[i];
        }
    }
    out[o] = 0;
}

// A sender's name into a zeroed packet: at most 20 characters, the zero after them the packet's.
void Put_Name(unsigned char* at, char const* name) {
    std::memcpy(at, name, strnlen(name, 20));
}

HWND Message_List(HWND dialog) {
    return dialog != nullptr ? GetDlgItem(dialog, ID_MESSAGES) : nullptr;
}

// Does nothing without a dialog, so callers may report a line whether or not the dialog is up.
// Trimming after each line keeps the list short and scrolled to its end.
void Add_Line(HWND dialog, WCHAR const* text) {
    HWND const list = Message_List(dialog);
    if (list == nullptr) return;
    SendMessageA(list, ODM_ADD_WIDE_LINE, 0, reinterpret_cast<LPARAM>(text));
    ListBox_Trim(list);
}

// The display's 16-bit pixel of a colour.
int Pixel_565(int r, int g, int b) {
    // Five bits of red, six of green and five of blue. The bars' grey frame of 120, 120, 120
    // becomes 15, 30 and 15, which is 30720 + 960 + 15 = 31695.
    return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
}

// With the tactical view switched off the map is marked for redrawing but not rendered.
void Redraw_All() {
    Map.Flag_To_Redraw(true);
    if (TacticalActive) Map.Render();
}

} // namespace

// --- Kick votes ---------------------------------------------------------------------------------

int Kick_Votes(int target) {
    return target >= 0 && target < HOUSES ? KickVoteCount[target] : 0;
}

// Drops the uncounted packets along with the counted votes, so nothing from an earlier wait
// reaches the new tally.
void Clear_Kick_Votes() {
    KickPackets.clear();
    for (int i = 0; i < HOUSES; i++) {
        KickVoteCount[i] = 0;
        for (int j = 0; j < HOUSES; j++) KickVoters[i][j] = -1;
    }
}

// Both paths end here: the local player's click through Propose_Kick_Player and the others'
// packets through Dialog_Step. It only counts; Dialog_Step decides whether the votes suffice.
void Cast_Kick_Vote(int voter, int target) {
    // A vote naming no house of the game has no meaning here; it is not counted.
    if (!Is_Player_House(voter) || !Is_Player_House(target)) return;
    // A voter counts once per target. Repeated clicks or repeated packets would otherwise let one
    // player reach the needed number alone.
    for (int i = 0; i < KickVoteCount[target]; i++)
        if (KickVoters[target][i] == voter) return;
    // The row has room for eight voters; past that the append below would write into the next
    // target's row.
    if (KickVoteCount[target] >= HOUSES) return;
    KickVoters[target][KickVoteCount[target]++] = voter;
    Debug_Line("Player %s votes to kick player %d from the game\n", Wide_To_Narrow(House_Name(voter, &Ipx)),
               target);
    // Each name is copied out before the next conversion, so the line below does not depend on one
    // result of Wide_To_Narrow outliving the next call.
    char voter_name[NodeNameType::NAME_LENGTH + 1] = {};
    char target_name[NodeNameType::NAME_LENGTH + 1] = {};
    std::snprintf(voter_name, sizeof voter_name, "%s", Wide_To_Narrow(House_Name(voter, &Ipx)));
    std::snprintf(target_name, sizeof target_name, "%s", Wide_To_Narrow(House_Name(target, &Ipx)));
    std::fprintf(stderr, "net: %s votes %s out of the game (%d of %d players)\n", voter_name, target_name,
                 KickVoteCount[target], Session.Players.Count());
    if (!Is_Network()) return;
    WCHAR line[256];
    WCHAR half[256];
    // The text is filled in two passes: the first puts in the voter, and the second puts the
    // target into what the first produced.
    Format_One_String(half, 256, Text("TXT_RECONNECT_KICK_RECEIVED"), House_Name(voter, &Ipx));
    Format_One_String(line, 256, half, House_Name(target, &Ipx));
    Add_Line(ReconnectDialog, line);
}

void Kick_Packet_Received(void const* packet, int length, int sender_house) {
    // The voter's house is the last field read and lies at bytes 51 to 54, hence at least 55
    // bytes.
    if (packet == nullptr || length < 55) return;
    unsigned char const* const bytes = static_cast<unsigned char const*>(packet);
    int voter = 0;
    // Copied and not read through a pointer, because offset 51 is not aligned for an int.
    std::memcpy(&voter, bytes + 51, 4);
    // Only the sender may vote in its own name.
    if (voter != sender_house) {
        Packet_Refused(sender_house, "its kick vote is not the sender's");
        return;
    }
    // The copy has a fixed size: a shorter packet is padded with zeros and a longer one is cut.
    // Dialog_Step reads the target at 47 and the voter at 51 without testing the length again, so
    // KICK_PACKET_LENGTH must stay at 55 or more.
    std::vector<unsigned char> copy(KICK_PACKET_LENGTH, 0);
    std::memcpy(copy.data(), bytes, size_t(length < KICK_PACKET_LENGTH ? length : KICK_PACKET_LENGTH));
    KickPackets.push_back(std::move(copy));
}

// Drops the player behind one connection: marks the house, settles the end of an internet game
// that has too few teams left, moves up the tables kept beside the connections and finally
// destroys the connection. `lost` chooses between a lost connection and a player who left. A null
// `their` means TheirFrameSync.
void Kick_Player_Now(ConnManClass* net, int connection_index, FrameSyncStruct* their, bool lost) {
    static unsigned last_kick_time = 0;
    unsigned const now = unsigned(GetTickCount() / 1000);
    // Seconds since the previous call, whatever that call achieved. After a call at second 1000,
    // one at 1030 gives 30 and counts as part of the same run of drops, while one at 1070 after
    // that gives 40 and still does, because each call moves the mark.
    unsigned const since = now - last_kick_time;
    last_kick_time = now;
    if (net == nullptr) return;
    // A connection's ID is the house index of its player, which is why it can index Houses below.
    int const id = net->Connection_ID(connection_index);
    if (id == -1) {
        Debug_Line("Kick_Player_Now bailing - bad house ID\n");
        return;
    }
    Debug_Line("Kicking player %d from the game - Frame is %d\n", id, Frame);
    HouseClass* const house = id >= 0 && id < Houses.Count() ? Houses[id] : nullptr;
    if (house != nullptr) house->IsDropped = true;
    // With at most two teams alive, losing this house decides the game, so the statistics go out
    // now. GameStatisticsPacketSent keeps them from being sent a second time.
    if (house != nullptr && Session.Type == GAME_INTERNET && !GameStatisticsPacketSent &&
        house->CountAliveTeams() <= 2) {
        Register_Game_End_Time();
        ConnectionLost = true;
        // The game is put down to the link only when no other drop was tried within the last
        // minute.
        if (since >= 60) Session.GameEndedByLink = 1;
        // The game ends with the link: no one saw it through.
        for (int i = 0; i < Houses.Count(); i++) {
            HouseClass* const other = Houses[i];
            if (other != nullptr && other->IsHuman && !other->IsDefeated) other->IsDropped = true;
        }
        Send_Statistics_Packet(false);
    } else if (house != nullptr && since >= 60 && house->CountAliveTeams() > 2) {
        house->IsRemoved = true;
    }
    if (their == nullptr) their = TheirFrameSync;
    int const count = net->Num_Connections();
    // Closes the gap so that entry i keeps belonging to connection i. With four connections and
    // number 1 dropped, entries 2 and 3 move to 1 and 2. The count has to be taken before
    // Destroy_Connection lowers it.
    for (int i = connection_index; i + 1 < count && i + 1 < 7; i++) their[i] = their[i + 1];
    for (int i = connection_index; i + 1 < HOUSES; i++) {
        KickVoteCount[i] = KickVoteCount[i + 1];
        std::memcpy(KickVoters[i], KickVoters[i + 1], sizeof KickVoters[i]);
    }
    KickVoteCount[HOUSES - 1] = 0;
    for (int j = 0; j < HOUSES; j++) KickVoters[HOUSES - 1][j] = -1;
    // Comes last because the steps above still work with the old numbering of the connections.
    // Reason 1 shows the lost-connection notice and queues the removal event; reason 0 shows that
    // the player left.
    Destroy_Connection(id, lost ? 1 : 0);
}

// Sends this player's vote against the one in `slot` to the other players and counts it here.
// Slots, not houses, come from the dialog; the packet carries houses, since each player has its
// own slot order with itself at 0.
void Propose_Kick_Player(HWND dialog, int slot) {
    if (slot < 0 || slot >= Session.Players.Count()) return;
    // Slot 0 is the local player.
    if (slot == 0) {
        Add_Line(dialog, Text("TXT_RECONNECT_KICK_SELF"));
        return;
    }
    if (Session.Type == GAME_INTERNET && Session.Tournament != 0) {
        Add_Line(dialog, Text("TXT_CANT_KICK"));
        return;
    }
    NodeNameType const* const target = Session.Players[slot];
    if (target == nullptr) return;
    // The packet holds the command at 0, the sender's name at 4, the target's house at 47 and the
    // voter's house at 51. Kick_Packet_Received and Dialog_Step read the same offsets, so they
    // must change together.
    unsigned char packet[KICK_PACKET_LENGTH] = {};
    int const command = NET_KICK_PROPOSAL;
    std::memcpy(packet, &command, 4);
    Put_Name(packet + 4, Wide_To_Narrow(Session.Players[0]->Name));
    int const target_house = target->HouseIndex;
    int const voter = Local_House();
    std::memcpy(packet + 47, &target_house, 4);
    std::memcpy(packet + 51, &voter, 4);
    Debug_Line("Propose_Kick_Player %d - %s. Local id is %d\n", slot, Wide_To_Narrow(target->Name), voter);
    // Starts at slot 1 to leave out the local player. The target is sent the proposal too and can
    // so learn that it was outvoted.
    for (int i = 1; i < Session.Players.Count(); i++) {
        NodeNameType* const player = Session.Players[i];
        if (player == nullptr) continue;
        Debug_Line("Sending kick proposal to %s\n", Wide_To_Narrow(player->Name));
        Ipx.Send_Global_Message(packet, KICK_PACKET_LENGTH, true, &player->Address);
    }
    // No packet goes to this machine, so the own vote has to be counted directly.
    Cast_Kick_Vote(voter, target_house);
}

void Reset_Ping_Counters() {
    ReconnectSlowCount = 0;
    ReconnectVerySlowCount = 0;
    ReconnectSlowCounted = false;
    ReconnectVerySlowCounted = false;
    ReconnectPingTimedOut = false;
}

void ListBox_Trim(HWND list) {
    if (list == nullptr) return;
    int count = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
    // One deletion is enough because the list is trimmed after each line added: 51 lines become
    // 50.
    if (count > 50) {
        SendMessageA(list, LB_DELETESTRING, 0, 0);
        count--;
    }
    // Asking for the last line at the top scrolls the list as far down as it goes, which shows the
    // newest text.
    if (count > 0) SendMessageA(list, LB_SETTOPINDEX, WPARAM(count - 1), 0);
}

// --- The bars -----------------------------------------------------------------------------------

SyncBarLook Sync_Bar_Look(int ticks, unsigned wait_ms, bool local) {
    // The local player's bar is always full; neither time matters for it.
    if (local) return {100, 0, 200, 0};
    SyncBarLook look{0, 0, 200, 0};
    // At 60 ticks a second the look changes just past 4 seconds of silence, and again just past 8.
    if (ticks >= 241) look.Red = 200;
    if (ticks >= 481) {
        // The bound stands for less than 7 seconds: 6999 ms gives 419940 and passes, 7000 ms gives
        // 420000 and does not. The product is widened because 32 bits would overflow from about 20
        // hours on.
        if (static_cast<unsigned long long>(wait_ms) * 60 <= 419999) {
            // Within that bound the bar measures the time since the entry's stamp instead,
            // converted to ticks: 5000 ms become 300 ticks, which the line below shows as 75
            // percent.
            ticks = int(static_cast<unsigned long long>(wait_ms) * 60 / 1000);
            look = {0, 0, 0, 200};
        } else {
            look = {0, 200, 0, 0};
        }
    }
    // The bar runs empty over 1200 ticks, or 20 seconds: 600 ticks leave 50 percent.
    look.Percent = ticks < 1200 ? 100 - (100 * ticks) / 1200 : 0;
    // Ticks below zero, from an entry newer than the elapsed time copied for painting, would give
    // more than 100: -120 ticks give 110.
    if (look.Percent > 100) look.Percent = 100;
    return look;
}

// Paints straight onto the visible surface from the copies that Dialog_Step made, so it can run at
// any paint message without touching the live sync entries.
void Draw_Sync_Bars(HWND dialog) {
    if (dialog == nullptr || VisibleSurface == nullptr) return;
    unsigned const now = GetTickCount();
    for (int i = 0; i < Session.Players.Count() && i < HOUSES; i++) {
        HWND const bar = GetDlgItem(dialog, ID_BAR_FIRST + i);
        if (bar == nullptr || Session.Players[i] == nullptr) continue;
        RECT r;
        if (!OwnerDraw_GetRectangle(bar, &r)) continue;
        // A serial game has a single connection, so entry 0 serves. The local player may have no
        // connection index; falling back to 0 does no harm because its look ignores the entry.
        int c = Is_Network() ? Ipx.Connection_Index(Session.Players[i]->HouseIndex) : 0;
        if (c < 0 || c >= 7) c = 0;
        FrameSyncStruct const& entry = SyncBarFrameSync[c];
        SyncBarLook const look =
            Sync_Bar_Look(ReconnectElapsed - entry.TheirTime, now - entry.StampTime, i == 0);
        int const width = r.right - r.left;
        int const height = r.bottom - r.top;
        // Two fills make the frame: grey over the whole area, then black one pixel further in. The
        // bar itself keeps two pixels from the edge.
        VisibleSurface->Fill_Rect(TRect<int>{r.left, r.top, width, height}, Pixel_565(120, 120, 120));
        VisibleSurface->Fill_Rect(TRect<int>{r.left + 1, r.top + 1, width - 2, height - 2}, 0);
        // In a control 200 wide, 75 percent gives 150 - 4 = 146 pixels and 100 percent gives 196,
        // which leaves two pixels at each side. Below a product of 600 the subtraction would leave
        // less than 2, so 2 is the least drawn.
        int const fill = look.Percent * width < 600 ? 2 : look.Percent * width / 100 - 4;
        VisibleSurface->Fill_Rect(TRect<int>{r.left + 2, r.top + 2, fill, height - 4},
                                  Pixel_565(look.Red, look.Green, look.Blue));
    }
}

INT_PTR CALLBACK Reconnect_Dialog_Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case ODM_CREATED:
        // Paired with the removal at WM_DESTROY; a window must not stay registered after it is
        // gone.
        Add_Modeless_Dialog(dialog);
        for (int i = 0; i < HOUSES; i++) {
            HWND const name = GetDlgItem(dialog, NameButtonIDs[i]);
            HWND const bar = GetDlgItem(dialog, ID_BAR_FIRST + i);
            NodeNameType const* const player = i < Session.Players.Count() ? Session.Players[i] : nullptr;
            if (player != nullptr) {
                if (name != nullptr) {
                    SendMessageA(name, ODM_SET_WIDE_TEXT, 0, reinterpret_cast<LPARAM>(player->Name));
                    EnableWindow(name, TRUE);
                }
                if (bar != nullptr) EnableWindow(bar, TRUE);
            } else {
                // Places without a player lose their controls altogether. Draw_Sync_Bars then
                // finds no bar there and skips it.
                if (name != nullptr) DestroyWindow(name);
                if (bar != nullptr) DestroyWindow(bar);
            }
        }
        return TRUE;
    case WM_PAINT:
        Draw_Sync_Bars(dialog);
        // The drawing goes around BeginPaint, so the area must be validated by hand; otherwise
        // Windows would keep sending WM_PAINT.
        ValidateRect(dialog, nullptr);
        return TRUE;
    // Claims the erase as done, so that the background is not wiped under the bars between paints.
    case WM_ERASEBKGND:
        return TRUE;
    case WM_DESTROY:
        Remove_Modeless_Dialog(dialog);
        return TRUE;
    case WM_COMMAND: {
        int const id = LOWORD(wparam);
        if (id == ID_QUIT) {
            ReconnectResult = 2;
            return TRUE;
        }
        // A button's slot may have become vacant since the dialog opened; Propose_Kick_Player
        // refuses slots past the player list.
        for (int slot = 0; slot < HOUSES; slot++)
            if (NameButtonIDs[slot] == id) Propose_Kick_Player(dialog, slot);
        return TRUE;
    }
    default:
        break;
    }
    (void)lparam;
    return FALSE;
}

// --- Dropping a player --------------------------------------------------------------------------

int Handle_Timeout(ConnManClass* net, FrameSyncStruct* their) {
    // Called when the wait ran out. Returns 1 when waiting may go on with fresh timers and 0 when
    // the game cannot continue, which Wait_For_Players turns into result 7.
    if (their == nullptr) their = TheirFrameSync;
    switch (Session.Type) {
    case GAME_MODEM:
    case GAME_NULL_MODEM: {
        // Without a link there is nobody left to wait for.
        if (NullModem.Num_Connections() == 0) return 0;
        // DialogState stays raised for as long as the reconnect attempt runs, and is lowered again
        // whatever its outcome.
        Session.DialogState++;
        bool const back = Reconnect_Modem();
        Session.DialogState--;
        return back ? 1 : 0;
    }
    case GAME_IPX:
    case GAME_INTERNET: {
        if (net == nullptr) return 1;
        // Picks the connection furthest behind, the first one on a tie: frames 120, 90 and 90
        // choose connection 1. Lagging_Name chooses the same way, so the name shown is the one
        // that a timeout would drop at that moment.
        int lowest = 0;
        int const count = net->Num_Connections();
        for (int i = 1; i < count && i < 7; i++)
            if (their[i].TheirFrame < their[lowest].TheirFrame) lowest = i;
        Kick_Player_Now(net, lowest, their, true);
        return 1;
    }
    default:
        return 1;
    }
}

// Sorts a serial packet before the exchange sees it. 0 passes it on to Process_Receive_Packet, 4
// means it is dealt with and only proves the link alive, 5 that the other player leaves, and 6
// makes the wait act as after a timeout. `flag` is nonzero in the wait before the game starts.
int Process_Serial_Packet(char const* packet, int flag, int length) {
    // Nothing to read is no packet of the other player's.
    if (packet == nullptr || length <= 0) return 4;
    unsigned char const* const bytes = reinterpret_cast<unsigned char const*>(packet);
    int command = 0;
    if (length >= 4) std::memcpy(&command, bytes, 4);
    // With a zero flag, commands 102, 105 and 106 all count as leaving; otherwise 102 alone does,
    // and the other two fall through to the ignored commands below.
    bool const leaves = flag == 0 ? (command == 102 || command == 105 || command == 106) : command == 102;
    if (leaves) {
        // The byte is read as signed, so 255 becomes -1 and is turned down by the range test like
        // a packet too short to hold it.
        int const player = length > 29 ? int(static_cast<signed char>(bytes[29])) : -1;
        // A player byte outside the players names nobody.
        if (player >= 0 && player < Session.Players.Count()) Destroy_Null_Connection(player, 0);
        return 5;
    }
    if (command == 104) {
        // The text starts at byte 25 in 16-bit characters, so 28 bytes are the least that hold
        // one: (28 - 25) / 2 = 1.
        if (length > 27) {
            char name[21] = {};
            std::memcpy(name, bytes + 4, 20);
            int const color = bytes[24];
            // A length of 45 gives 10 characters. The cap of 64 leaves the last place of `text`
            // for its zero.
            int const chars = (length - 25) / 2 < 64 ? (length - 25) / 2 : 64;
            WCHAR text[65] = {};
            std::memcpy(text, bytes + 25, size_t(chars) * 2);
            text[chars] = 0;
            WCHAR wide_name[21] = {};
            Char_To_Wide(wide_name, name, 21);
            int const life = Rule != nullptr ? int(Rule->MessageDelay * 900.0) : 0;
            // The text is first offered as a continuation of a message already shown; a new line
            // is added when that is not taken.
            if (!Session.Messages.Concat_Message(wide_name, 0, text, life))
                Session.Messages.Add_Message(wide_name, 0, text, color, 0x4046, life, false);
            // An empty text leaves the last message as it was.
            if (text[0] != 0)
                std::memcpy(Session.LastMessage, text,
                            sizeof text < sizeof Session.LastMessage ? sizeof text
                                                                     : sizeof Session.LastMessage);
            Map.Flag_To_Redraw(true);
        }
        return 4;
    }
    if (command == 120) return 4;
    if ((command >= 100 && command <= 108) || (command >= 110 && command <= 116)) return 4;
    int const last = EVENT_COUNT - 1;
    // From here on the first byte is taken as an event type. Types outside 1 to EVENT_COUNT - 1,
    // or any event while one player is left, are dropped as harmless.
    if (Session.NumPlayers == 1 || bytes[0] < 1 || bytes[0] > last) return 4;
    // Byte 2 is compared with the local house: an event bearing this player's own house did not
    // come from the other player.
    if (length > 2 && bytes[2] == Local_House()) return 6;
    return 0;
}

// Tells the players in the OwnerTalk list, before a wait is given up, that this one can no longer
// be reached. Applies to internet games alone, and blocks for up to 5 seconds while the messages
// go out.
void Send_Port_Unreachable() {
    if (Session.Type != GAME_INTERNET) return;
    Debug_Line("Sending NET_PORT_UNREACHABLE packets\n");
    // The routed flag is off for the sends and for the wait after them, and is set again at the
    // end; setting it earlier would cover messages still in the queue.
    Ipx.Clear_Global_Routed();
    // Messages queued before this call are not waited for: the loop at the end runs until the
    // queue is back to this length.
    int const unsent = Ipx.Global_Num_Send();
    char const* const me = Session.Players.Count() > 0 && Session.Players[0] != nullptr
                               ? Wide_To_Narrow(Session.Players[0]->Name)
                               : "";
    // Cut to 20 characters and closed with a zero, so it can be compared with the list's names and
    // used for every packet of the loop.
    char own[21] = {};
    std::memcpy(own, me, strnlen(me, 20));
    for (int i = 0; i < OwnerTalk.Connections.Count(); i++) {
        OwnerTalkClass::ConnectionListStruct const* const entry = OwnerTalk.Connections[i];
        if (entry == nullptr || strcasecmp(entry->Name, own) == 0) continue;
        unsigned char packet[NET_PORT_UNREACHABLE] = {};
        int const command = NET_PORT_UNREACHABLE;
        std::memcpy(packet, &command, 4);
        Put_Name(packet + 4, own);
        Debug_Line("Sending NET_PORT_UNREACHABLE to %s\n", entry->Name);
        IPXAddressClass address = *OwnerTalk.Address_From_Name(entry->Name);
        unsigned short const port = OwnerTalk.Port_From_Name(entry->Name);
        Ipx.Send_Global_Message(packet, NET_PORT_UNREACHABLE, true, &address, port);
    }
    // 300 ticks are 5 seconds. Call_Back keeps things serviced meanwhile, without which the queue
    // would not drain.
    CDTimerClass<SystemTimerClass> limit = 300;
    while (Ipx.Global_Num_Send() > unsent && limit.Value() > 0) Call_Back();
    Ipx.Set_Global_Routed();
}

// Ends one player's part in the game: notice, connection, the house's fate, the player's entry and
// the player count. Reason 0 is a player who left, 1 a lost connection; other reasons show no
// notice.
void Destroy_Connection(int house_index, int reason) {
    HouseClass* const house =
        house_index >= 0 && house_index < Houses.Count() ? Houses[house_index] : nullptr;
    Debug_Line("Destroying connection for house %d\n", house_index);
    // Returns before the count at the end is lowered, so a house that belongs to no player cannot
    // make NumPlayers drift.
    if (house == nullptr || !Session.Is_Player_House(house)) return;
    char const* const label = reason == 0 ? "TXT_LEFT_GAME" : reason == 1 ? "TXT_CONNECTION_LOST" : nullptr;
    if (label != nullptr) {
        static WCHAR notice[256];
        Format_One_String(notice, 256, Text(label), house->UINameText);
        int const life = Rule != nullptr ? int(Rule->MessageDelay * 900.0) : 0;
        Session.Messages.Add_Message(nullptr, 0, notice, house->ColorScheme, 0x4046, life, false);
        // The notice as the list shows it, for whoever reads the log of a game without its screen.
        std::fprintf(stderr, "game: the notice for house %d: %s\n", house_index, Wide_To_Narrow(notice));
        Map.Flag_To_Redraw(false);
    }
    Ipx.Delete_Connection(house_index);
    // A running game removes the house through an event, which the exchange delivers to all
    // players alike; changing it here alone would let the games drift apart. At frame 0 no
    // exchange has run yet, so the house is flagged directly.
    if (reason != 0) {
        if (Frame != 0) {
            if (OutList.Count < OutList.SIZE)
                OutList.Add(EventClass(Local_House(), EVENT_REMOVEPLAYER, house_index));
        } else {
            house->Flag_To_Die();
        }
    } else if (Session.Type == GAME_INTERNET) {
        if (Session.Tournament != 0) house->Flag_To_Die();
        if ((Session.ViaPacketRouter & 1) != 0) OwnerTalk.Send_Remove_Player(house_index);
    }
    for (int i = 0; i < Session.Players.Count(); i++) {
        NodeNameType* const player = Session.Players[i];
        if (player == nullptr || player->HouseIndex != house_index) continue;
        // The list holds pointers and does not free them, so the entry is taken out first and then
        // deleted; the reverse order would leave a dangling pointer in the list for a moment.
        Session.Players.Delete_Index(i);
        delete player;
        Session.Remove_Player_Port(i);
        if (Session.Type == GAME_INTERNET && (Session.ViaPacketRouter & 1) != 0)
            OwnerTalk.Send_Remove_Player(house_index);
        // The indices have shifted after the deletion and a house has one entry, so the search
        // ends here.
        break;
    }
    Session.NumPlayers--;
}

// --- The wait -----------------------------------------------------------------------------------

namespace {

// A frame header without events. It repeats how many events were sent, so that a receiver can tell
// whether some are missing, and it needs no acknowledgement because the wait sends it again at
// intervals.
void Send_Wait_Frame_Sync(ConnManClass* net, int sent_count) {
    unsigned char packet[FRAME_HEADER_LENGTH];
    Write_Frame_Header(packet, EVENT_FRAMESYNC, Local_House(), Execution_Frame(Session.MaxAhead), ScenarioCRC,
                       static_cast<unsigned short>(sent_count), static_cast<unsigned char>(Session.MaxAhead));
    Send_To_Players(net, packet, FRAME_HEADER_LENGTH, false);
    SentFrameSyncCount++;
    Debug_Line("Sent FrameSync only packet\n");
}

// Tells each other player directly that this one is alive and which router it uses. The packet
// holds the command at 0, the name at 4, the house at 47 and the router's address at 51. The
// routed flag stays cleared until Wait_For_Players leaves.
void Send_Still_Here() {
    Debug_Line("Time to send IM_STILL_HERE packets\n");
    Ipx.Clear_Global_Routed();
    unsigned char packet[91] = {};
    int const command = NET_IM_STILL_HERE;
    std::memcpy(packet, &command, 4);
    if (Session.Players.Count() > 0 && Session.Players[0] != nullptr)
        Put_Name(packet + 4, Wide_To_Narrow(Session.Players[0]->Name));
    int const house = Local_House();
    std::memcpy(packet + 47, &house, 4);
    IPXAddressClass router = Session.PacketRouterAddress;
    router.Set_Port(Session.PacketRouterPort);
    static_assert(sizeof(IPXAddressClass) <= 91 - 51, "the router's address fits the packet");
    std::memcpy(packet + 51, &router, sizeof router);
    for (int i = 1; i < Session.Players.Count(); i++) {
        NodeNameType* const player = Session.Players[i];
        if (player == nullptr || player->HouseIndex == house) continue;
        // Port 0 is passed for a house outside the port table.
        unsigned short const port =
            player->HouseIndex >= 0 && player->HouseIndex < 8 ? Session.PlayerPorts[player->HouseIndex] : 0;
        Ipx.Send_Global_Message(packet, 91, false, &player->Address, port);
    }
    Call_Back();
}

// The dialog step took the tactical view away whether or not the dialog could be made.
void Close_Reconnect_Dialog(bool shown) {
    if (!shown) return;
    if (ReconnectDialog != nullptr) {
        // Captured again only if opening the dialog had released it.
        if (ReconnectMouseCaptured && MouseCursor != nullptr) MouseCursor->Capture_Mouse();
        OwnerDraw::End_Dialog(ReconnectDialog);
        ReconnectDialog = nullptr;
    }
    TacticalActive = ReconnectSavedTactical;
    Redraw_All();
}

// The name of the connection that lags most (the smallest frame; ties: the first).
WCHAR const* Lagging_Name(ConnManClass* net, FrameSyncStruct const* their) {
    // A serial game has one other player, who sits in slot 1 behind the local one.
    if (Is_Serial())
        return Session.Players.Count() > 1 && Session.Players[1] != nullptr ? Session.Players[1]->Name : u"";
    if (net == nullptr || net->Num_Connections() == 0) return u"";
    int lowest = 0;
    for (int i = 1; i < net->Num_Connections() && i < 7; i++)
        if (their[i].TheirFrame < their[lowest].TheirFrame) lowest = i;
    WCHAR const* const name = Ipx.Connection_Name(net->Connection_ID(lowest));
    return name != nullptr ? name : u"";
}

void Fill_Message_List(HWND dialog, bool first_time, ConnManClass* net, FrameSyncStruct const* their) {
    if (dialog == nullptr) return;
    // At the start nobody has fallen behind yet, so no name and no kick help is shown.
    if (first_time) {
        Add_Line(dialog, Text("TXT_WAITING_FOR_CONNECTIONS"));
        return;
    }
    WCHAR line[512];
    Format_One_String(line, 512, Text("TXT_RECONNECTING_TO"), Lagging_Name(net, their));
    Add_Line(dialog, line);
    Add_Line(dialog, u"");
    // Puts several texts into one list entry, separated by line breaks. Stopping at 510 leaves
    // room for the zero in the 512 places of `line`, and text beyond that is cut.
    auto joined = [&](std::initializer_list<char const*> labels) {
        int o = 0;
        bool first = true;
        for (char const* label : labels) {
            if (!first && o < 510) line[o++] = u'\n';
            first = false;
            for (WCHAR const* t = Text(label); *t != 0 && o < 510; t++) line[o++] = *t;
        }
        line[o] = 0;
        Add_Line(dialog, line);
        Add_Line(dialog, u"");
    };
    if (Session.Type == GAME_INTERNET)
        joined({"TXT_RECONNECT_HELP3", "TXT_RECONNECT_HELP3B", "TXT_RECONNECT_HELP3C"});
    if (Is_Network())
        joined({"TXT_RECONNECT_HELP2",
                Session.Type == GAME_IPX ? "TXT_RECONNECT_HELP4" : "TXT_RECONNECT_HELP2B"});
    Add_Line(dialog, u"");
    Add_Line(dialog, Text("TXT_RECONNECT_HELP5"));
    Add_Line(dialog, Text("TXT_RECONNECT_HELP1"));
    Add_Line(dialog, u"");
}

// The wait's dialog step: 0 to go on, else the wait's result.
int Dialog_Step(bool first_time, bool& shown, ConnManClass* net, FrameSyncStruct* their,
                TTimerClass<SystemTimerClass> const& stopwatch, CDTimerClass<SystemTimerClass> const& limit) {
    // The flag stays cleared while the dialog step runs; `leave` in Wait_For_Players sets it
    // again.
    if (Session.Type == GAME_INTERNET) Ipx.Clear_Global_Routed();
    // The elapsed time and the sync entries are copied together, so that the bars measure both
    // against the same moment.
    ReconnectElapsed = stopwatch.Value();
    std::memcpy(SyncBarFrameSync, their, sizeof SyncBarFrameSync);
    // `shown` is set at the end of the first step even if no dialog could be made, so creation is
    // tried once per wait and the votes are cleared once.
    bool const fresh = !shown;
    if (fresh) {
        ReconnectSavedTactical = TacticalActive;
        TacticalActive = false;
        ReconnectResult = -1;
        ReconnectDialog = OwnerDraw::Begin_Dialog(234, Reconnect_Dialog_Proc, 0);
        if (ReconnectDialog == nullptr) {
            std::fprintf(stderr, "net: no reconnect dialog (template 234): the wait goes on without one\n");
        } else {
            // The port's dialog layer gets the address of the result variable, which is static and
            // so outlives the dialog.
            tv2port_set_dialog_user(ReconnectDialog, reinterpret_cast<intptr_t>(&ReconnectResult));
            OwnerDraw::Display_Dialog(ReconnectDialog);
            ReconnectMouseCaptured = MouseCursor != nullptr && MouseCursor->Is_Captured();
            if (ReconnectMouseCaptured) MouseCursor->Release_Mouse();
            if (MouseCursor != nullptr) MouseCursor->Show_Mouse();
        }
    }
    // Quitting gives 8, or 9 when the pings had timed out. End_Network_Game shows a message for 9
    // and none for 8.
    if (ReconnectResult == 2) return ReconnectPingTimedOut ? 9 : 8;
    // 60 ticks make a second, rounded down: 1199 ticks show 19.
    int const seconds = limit.Value() / 60;
    if (fresh || seconds != ReconnectSeconds) {
        ReconnectSeconds = seconds;
        HWND const countdown =
            ReconnectDialog != nullptr ? GetDlgItem(ReconnectDialog, ID_COUNTDOWN) : nullptr;
        if (countdown != nullptr) {
            WCHAR text[256];
            Format_Number(text, 256, Text("TXT_TIME_ALLOWED"), seconds);
            SendMessageA(countdown, ODM_SET_WIDE_TEXT, 0, reinterpret_cast<LPARAM>(text));
        }
        // The bars are drawn by WM_PAINT alone, so they move only when the dialog is invalidated,
        // here at every even second.
        if (ReconnectDialog != nullptr && seconds % 2 == 0) InvalidateRect(ReconnectDialog, nullptr, FALSE);
    }
    if (fresh) {
        Clear_Kick_Votes();
        Fill_Message_List(ReconnectDialog, first_time, net, their);
    }
    // One vote per pass. It is taken out of the queue before it is counted, and the rest wait for
    // the next passes.
    if (!KickPackets.empty()) {
        std::vector<unsigned char> const packet = KickPackets.front();
        KickPackets.erase(KickPackets.begin());
        int target = 0;
        int voter = 0;
        std::memcpy(&target, packet.data() + 47, 4);
        std::memcpy(&voter, packet.data() + 51, 4);
        Cast_Kick_Vote(voter, target);
    }
    int const n = Session.Players.Count();
    int const me = Local_House();
    // All the others must agree: with four players it takes three votes. The test for the local
    // player comes first, because the outvoted one drops its own connections instead of another
    // player.
    if (n > 1 && me >= 0 && Kick_Votes(me) >= n - 1) {
        Debug_Line("Outvoted player is me!\n");
        std::fprintf(stderr, "net: this player is voted out of the game and leaves the others\n");
        // Connection 0 is dropped each time because the rest move up. Once NumPlayers is down to
        // 1, a wait within the game ends with 0 and this player goes on alone.
        while (net != nullptr && net->Num_Connections() > 0) {
            int const before = net->Num_Connections();
            Kick_Player_Now(net, 0, their, false);
            // A drop can be refused, for instance for a bad ID; without this test the loop would
            // then never end.
            if (net->Num_Connections() >= before) break;
        }
    } else {
        for (int i = 1; i < Session.Players.Count(); i++) {
            NodeNameType const* const player = Session.Players[i];
            int const count = Session.Players.Count();
            if (player == nullptr || Kick_Votes(player->HouseIndex) < count - 1) continue;
            Debug_Line("Kicking player %s from the game due to %d votes\n", Wide_To_Narrow(player->Name),
                       Kick_Votes(player->HouseIndex));
            std::fprintf(stderr, "net: %s is voted out of the game by %d of %d players\n",
                         Wide_To_Narrow(player->Name), Kick_Votes(player->HouseIndex), count);
            if (net != nullptr) Kick_Player_Now(net, net->Connection_Index(player->HouseIndex), their, true);
            // The drop has changed the player list and the votes under the loop. Another outvoted
            // player is found at the next pass.
            break;
        }
    }
    shown = true;
    return 0;
}

} // namespace

int Wait_For_Players(int first_time, ConnManClass* net, int resend_delta, int dialog_time, int timeout,
                     char* buffer, int sent_count, FrameSyncStruct* their) {
    if (their == nullptr) their = TheirFrameSync;
    if (buffer == nullptr) buffer = NetBuffer;
    // All timers count system ticks and not game frames, since the frame does not advance during
    // the wait.
    CDTimerClass<SystemTimerClass> resend = resend_delta;
    CDTimerClass<SystemTimerClass> dialog = dialog_time;
    CDTimerClass<SystemTimerClass> limit = timeout;
    CDTimerClass<SystemTimerClass> progress = 180;
    TTimerClass<SystemTimerClass> stopwatch = 0;
    unsigned const start = GetTickCount();
    // Starts the bars' silence from now, so that stamps of an earlier wait do not show as old.
    for (int i = 0; i < 7; i++) their[i].StampTime = start;
    int answers = 0;
    bool shown = false;
    bool counted = false;
    bool marked = false;

    // Every way out passes through here, so that the dialog, the tactical view and the routed flag
    // are restored whatever the result. 0 lets the game go on; the other results end it.
    auto leave = [&](int result) {
        Close_Reconnect_Dialog(shown);
        if (result == 0) {
            if (marked && Session.MultiplayerDebug && VisibleSurface != nullptr)
                VisibleSurface->Fill_Rect(TRect<int>{100, 400, 540, 4}, 0);
        }
        if (Session.Type == GAME_INTERNET) Ipx.Set_Global_Routed();
        Debug_Line("Wait_For_Players returned %d\n", result);
        return result;
    };

    for (;;) {
        if (Keyboard != nullptr) Keyboard->Check();
        // Unacknowledged sync packets may get lost, so they are repeated until the wait ends.
        if (resend.Value() == 0) {
            resend = resend_delta;
            Send_Wait_Frame_Sync(net, sent_count);
            if (Routed()) Send_Still_Here();
        }
        // While the game starts, the progress is reported again every 180 ticks, or 3 seconds, for
        // players that missed it.
        if (first_time && progress.Value() == 0 && (Is_Serial() || Routed())) {
            Debug_Line("Resending progress message\n");
            if (Session.Type == GAME_INTERNET) Ipx.Clear_Global_Routed();
            Session.Update_Progress(Scen != nullptr && Scen->IsRandom ? 200 : 100);
            progress = 180;
        }
        if (net != nullptr) net->Service();
        // A countdown stays at 0 once it has run out, so from then on the dialog step runs on
        // every pass until the timer is set anew.
        if (dialog.Value() == 0) {
            int const result = Dialog_Step(first_time != 0, shown, net, their, stopwatch, limit);
            if (result != 0) {
                Send_Port_Unreachable();
                return leave(result);
            }
        }
        // Before the game starts, a timeout ends it. Later Handle_Timeout drops the slowest player
        // or restores the link, and the wait begins afresh with full timers.
        if (limit.Value() == 0) {
            if (first_time) {
                Send_Port_Unreachable();
                return leave(7);
            }
            if (Handle_Timeout(net, their) == 0) return leave(7);
            Redraw_All();
            resend = resend_delta;
            dialog = dialog_time;
            limit = timeout;
        }
        // At most 64 packets per pass, so that a steady stream cannot keep the resends, the dialog
        // and the timeout from running.
        for (int i = 0; i < 64; i++) {
            if (Keyboard != nullptr) Keyboard->Check();
            int length = 0;
            int id = 0;
            if (!Receive_From_Players(net, buffer, &length, &id)) break;
            if (Is_Serial()) {
                int const kind = Process_Serial_Packet(buffer, first_time, length);
                if (kind == 4) {
                    if (net != nullptr) net->Service();
                    // The link is plainly alive, so all three waits start over.
                    resend = resend_delta;
                    dialog = dialog_time;
                    limit = timeout;
                    continue;
                }
                if (kind == 5) {
                    // A player who leaves before the start counts as answered; the wait would
                    // otherwise stand until its timeout.
                    if (first_time) answers++;
                    break;
                }
                if (kind == 6) {
                    if (Handle_Timeout(net, their) == 0) {
                        Send_Port_Unreachable();
                        return leave(7);
                    }
                } else if (kind != 0) {
                    break;
                }
            }
            // 1 is a sync answer, 2 ends the wait with the message about differing scenarios, and
            // anything higher ends it with the one about a full queue.
            int const got = Process_Receive_Packet(net, buffer, id, length, their, &stopwatch);
            if (got == 1) answers++;
            if (got == 2) return leave(2);
            if (got > 2) {
                Send_Port_Unreachable();
                return leave(3);
            }
            if (net != nullptr) net->Service();
        }
        // Read anew on every pass, because a kick or timeout above may have removed connections.
        int const connections = net != nullptr ? net->Num_Connections() : 0;
        if (first_time) {
            // With no connections left this holds at once, so the start does not wait for nobody.
            if (answers >= connections) return leave(0);
        } else {
            if (Session.NumPlayers == 1) return leave(0);
            int lagging = -1;
            // Starts above any frame of interest. Without a connection it stays at Frame + 1000
            // and the test below lets the game go on.
            int smallest = Frame + 1000;
            int missing = -1;
            for (int i = 0; i < connections && i < 7; i++) {
                if (their[i].TheirFrame < smallest) {
                    smallest = their[i].TheirFrame;
                    lagging = i;
                }
                // Fewer events received than the player says it has sent means that some are still
                // under way. Running the frame without them would make the games differ.
                if (missing < 0 && their[i].TheirRecCount < their[i].TheirSentCount) missing = i;
            }
            // Nobody may fall MaxAhead frames or more behind. With Frame 100 and MaxAhead 10, a
            // slowest player at 91 lets the game go on (100 < 101), but one at 90 does not.
            if (missing < 0 && Frame < smallest + Session.MaxAhead) return leave(0);
            // The slowest connection is within the window, so it is not to blame and only the
            // missing events count as a stall.
            if (Frame < smallest + Session.MaxAhead) lagging = -1;
            // A stall is counted once per wait, however many passes it takes, unless the debug
            // page is on.
            if (!counted || (Session.MultiplayerDebug && Session.MultiplayerDebugPage)) {
                if (lagging >= 0 || missing >= 0 || !counted) {
                    if (counted) Draw_Multiplayer_Debug(true);
                    if (lagging >= 0) Session.NetStats[lagging].FrameSyncStalls++;
                    if (missing >= 0) Session.NetStats[missing].CommandCountStalls++;
                    if (Session.MultiplayerDebug && VisibleSurface != nullptr) {
                        marked = true;
                        // Yellow under the lagging connection, red under the one whose events are missing.
                        if (lagging >= 0)
                            VisibleSurface->Fill_Rect(TRect<int>{100 * lagging + 100, 400, 35, 3},
                                                      Pixel_565(255, 255, 40));
                        if (missing >= 0)
                            VisibleSurface->Fill_Rect(TRect<int>{100 * missing + 140, 400, 40, 3},
                                                      Pixel_565(255, 40, 40));
                    }
                }
                counted = true;
            }
        }
        Call_Back();
        // Until the dialog opens, the player can still scroll and give input while the game stands
        // still. Afterwards the tactical view is off and the dialog takes the input.
        if (!first_time && !shown && SpecialDialog == 0) {
            int key = 0;
            int x = 0;
            int y = 0;
            Map.Input(key, x, y);
            Keyboard_Process(key);
            if (TacticalMap != nullptr) TacticalMap->AI();
            Map.Render();
        }
    }
}

// --- The per-frame driver -----------------------------------------------------------------------

namespace {

// The exchange's countdown that skips CRC comparisons after a (re)start.
CDTimerClass<FrameTimerClass> SkipCrcTimer;

// Whole numbers throughout: setting 1 turns 15 into 22.
int Scaled_Response(int time) {
    switch (Session.LatencyFudge) {
    case 1:
        return time * 3 / 2;
    case 2:
        return time * 2;
    case 3:
        return time * 3;
    default:
        return time;
    }
}

// The timeout is eight times the response plus 15 ticks, but at least 120: a response of 10 gives
// 95 and so 120, one of 20 gives 175.
void Set_Connection_Timing(int time) {
    int timeout = 8 * time + 15;
    if (timeout < 120) timeout = 120;
    if (Is_Serial())
        NullModem.Set_Timing(unsigned(time + 10), 0xFFFFFFFFu, unsigned(timeout));
    else
        Ipx.Set_Timing(unsigned(time + 10), 0xFFFFFFFFul, unsigned(timeout), false);
}

int Link_Response_Time() {
    return Is_Serial() ? NullModem.Response_Time() : Ipx.Response_Time();
}

// A network game that cannot go on: the message of the wait's result, then the game ends.
void End_Network_Game(int result, bool by_link) {
    // Results without a case here, such as 0 and 8, end the game without a message. `by_link` is
    // false when the player quit, so that the end is not put down to the link.
    if (Session.Type == GAME_INTERNET) Register_Game_End_Time();
    char const* label = nullptr;
    switch (result) {
    case 2:
        label = "TXT_SCENARIOS_DO_NOT_MATCH";
        break;
    case 3:
        label = "TXT_QUEUE_FULL";
        break;
    case 7:
        label = "TXT_SYSTEM_NOT_RESPONDING";
        break;
    case 9:
        label = "TXT_DISCON_ABORT";
        break;
    default:
        break;
    }
    if (label != nullptr) {
        std::fprintf(stderr, "net: the game ends: %s\n", label);
        Session.DialogState++;
        BKMessageBox::Process(Text(label), Text("TXT_OK"));
        Session.DialogState--;
    }
    // Cleared so that the next game does not start as if it had been loaded.
    Session.LoadGame = 0;
    Session.LoadGameWord = 0;
    GameActive = false;
    if (Session.Type == GAME_INTERNET) {
        ConnectionLost = true;
        if (by_link) Session.GameEndedByLink = 1;
        Register_Game_End_Time();
        // A game that already reported itself (its last other player left) would count twice.
        if (!GameStatisticsPacketSent) Send_Statistics_Packet(false);
    }
    Load_Interface_Art();
    Select_Game_Display_Mode(false);
}

} // namespace

// Runs once per frame: logs the CRC, synchronizes at the start or after a load, queues the timing
// events, sends this player's events, waits for the others and then executes what is due. The
// order matters: events queued after Send_Packets would wait for the next sending, and nothing may
// be executed before the wait has succeeded.
void Queue_AI_Multiplayer() {
    if (!Is_Network() && !Is_Serial()) return;
    ConnManClass* const net = Is_Serial() ? static_cast<ConnManClass*>(&NullModem) : &Ipx;
    // The serial link carries shorter packets than the network: its largest message less the
    // connection's header.
    int const packet_size = Is_Serial() ? NullModem.MaxMessageLength - 14 : RECEIVE_BUFFER_SIZE;
    MultiplayerTimings const timings = Multiplayer_Timings(Session.Type);

    Compute_Game_CRC();
    // A ring of the last 256 frames, so that CRCs from players some frames behind can still be
    // compared: frame 300 uses place 44.
    CRC[Frame & 255] = GameCRC;
    RB_Log_Frame_CRC(Frame, GameCRC);

    if (Frame == 0 || Session.LoadGame != 0) {
        Reset_Their_Frame_Syncs(TheirFrameSync);
        SentCommandCount = 0;
        Start_Skip_Timer(SkipCrcTimer);
        // Also clears the entry just stored above; Start_Skip_Timer keeps comparisons off while
        // the ring fills again.
        std::memset(CRC, 0, sizeof CRC);
        Reset_Ping_Counters();
        Clear_Megamission_Caches();
        if (Session.LoadGame != 0) ScenarioCRC = Session.LoadGameWord == 0 ? GameCRC : 0;
        SentFrameSyncCount = 0;
        SentFrameSyncTimer = 0;
        // The wait sends its first sync only after timings.First has run out, so one goes out at
        // once.
        Send_Wait_Frame_Sync(net, SentCommandCount);
        int const result = Wait_For_Players(1, net, timings.First, timings.Second, timings.Fourth, NetBuffer,
                                            SentCommandCount, TheirFrameSync);
        if (result != 0) {
            End_Network_Game(result, result != 8 && result != 9);
            return;
        }
        for (int i = 0; i < 7; i++) {
            Session.LagEstimates[i] = 0;
            TheirFrameSync[i].TheirFrame = 0;
        }
        if (Is_Serial())
            NullModem.Reset_Response_Time();
        else
            Ipx.Reset_Response_Time(true);
        if (Session.CommProtocol == 2 && Session.FrameSendRate > 0 && Frame % Session.FrameSendRate != 0)
            net->Service();
        Session.LoadGame = 0;
        Session.LoadGameWord = 0;
    } else if ((Frame & 127) == 0) {
        // Every 128 frames the connections are tuned to the measured response, and this player
        // reports its average processing time.
        int const time = Scaled_Response(Link_Response_Time());
        Debug_Line("Response time = %d\n", time);
        Set_Connection_Timing(time);
        if (OutList.Count < OutList.SIZE) {
            EventClass report(Local_House(), EVENT_PROCESS_TIME);
            // The average of ticks per frame since the last report: 640 ticks over 128 frames give
            // 5. Without a frame counted it is 0, which avoids dividing by zero.
            report.EventData.ProcessTime = static_cast<unsigned short>(
                Session.ProcessFrames > 0 ? Session.ProcessTicks / Session.ProcessFrames : 0);
            OutList.Add(report);
        }
        // Starts a new average, so that each report covers its own stretch of frames.
        Session.ProcessTicks = 0;
        Session.ProcessFrames = 0;
        if (Session.Type == GAME_INTERNET && (Frame & 2047) == 0) Ipx.Reset_Response_Time(false);
    }

    // A single player sets the timing for all, since look-ahead and send rate must agree
    // everywhere.
    if (Session.Am_I_Master()) {
        // A precalculated timing takes precedence over a measured one and is sent once; the values
        // are cleared below.
        if (Session.NetTiming[0] != 0 || Session.NetTiming[1] != 0) {
            Debug_Line("Sending precalculated network timings on frame %d\n", Frame);
            EventClass timing(Local_House(), EVENT_TIMING);
            bool const fog = Scen != nullptr && Scen->Special.IsFogOfWar;
            timing.EventData.Timing.DesiredFrameRate = static_cast<unsigned short>(Session.NetTiming[1]);
            timing.EventData.Timing.MaxAhead =
                static_cast<unsigned short>(Precalculated_Max_Ahead(Session.NetTiming[0], fog));
            // A wanted rate above 30 frames a second sends every 10 frames, otherwise every 5.
            timing.EventData.Timing.FrameSendRate =
                static_cast<unsigned char>(Session.NetTiming[1] > 30 ? 10 : 5);
            if (OutList.Count < OutList.SIZE) OutList.Add(timing);
            Session.NetTiming[0] = 0;
            Session.NetTiming[1] = 0;
        } else if ((Frame & 255) == 0 && SentCommandCount >= 5) {
            // Every 256 frames, once at least five events have been sent. Frame 0 is left out by
            // this, as the count was just reset.
            Debug_Line("Generate_Real_Timing_Event\n");
            int delay = Link_Response_Time();
            if (Routed()) {
                // Routed packets travel by way of the router, so the delay is this player's
                // multicast response plus the slowest response among the others.
                unsigned largest = 0;
                for (int i = 0; i < 7; i++)
                    if (TheirFrameSync[i].RouterResponseTime > largest)
                        largest = TheirFrameSync[i].RouterResponseTime;
                delay = int(Ipx.Multicast_Response_Time()) + int(largest);
            }
            EventClass timing;
            // Until every player has reported its processing time no event is built, and the
            // timing stays as it is.
            if (Measured_Timing_Event(delay, &timing)) {
                if (OutList.Count < OutList.SIZE) OutList.Add(timing);
                int const time = Link_Response_Time();
                Set_Connection_Timing(delay != 0 ? Scaled_Response(time) : time);
            }
        }
    }

    // Protocol 2 exchanges on multiples of the send rate alone. At a rate of 5, frames 5 and 10
    // exchange, while 6 to 9 only service the connections and execute no events.
    if (Session.CommProtocol == 2 && Session.FrameSendRate > 0 && Frame % Session.FrameSendRate != 0) {
        net->Service();
        return;
    }

    // Cut back to 16 bits, as the header carries it: 65530 and 10 more give 4.
    SentCommandCount = static_cast<unsigned short>(
        SentCommandCount + Send_Packets(net, NetBuffer, packet_size, Session.MaxAhead, SentCommandCount));
    // Frame 0 has already had its own wait above; its events are sent, but nothing is executed
    // yet.
    if (Frame == 0) return;

    // A slow link must not bring up the dialog at every wait: with a response of 60 ticks it opens
    // after 180 at the earliest.
    int dialog = timings.Third;
    if (3 * Link_Response_Time() > dialog) dialog = 3 * Link_Response_Time();
    int const result =
        Wait_For_Players(0, net, 180, dialog, timings.Fourth, NetBuffer, SentCommandCount, TheirFrameSync);
    if (result != 0) {
        End_Network_Game(result, result != 8 && result != 9);
        return;
    }

    // Recorded before execution, while the list still holds the events of this frame.
    if ((Session.RecordingFlag & 1) != 0) Queue_Record();
    // A false return means the game cannot go on. Result 0 has no message of its own, and the end
    // is put down to the link.
    if (!Execute_DoList(0, 0, net, &SkipCrcTimer, TheirFrameSync)) {
        End_Network_Game(0, true);
        return;
    }
    // Comes last, since the executor and the recording both need the entries that this step clears
    // from the head of the list.
    Clean_DoList_Head();
}
