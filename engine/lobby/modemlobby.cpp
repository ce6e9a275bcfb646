/*
 * Runs the two set-up dialogs of a two-player game over the serial link: the host owns the
 * options, the guest accepts them. Each Dialog loops over window messages, Send and Receive until
 * Result is set or a received message ends it. Control handlers write the shared Session fields
 * and raise a changed flag, which Send turns into a fixed-size SerialPacketType some ticks later.
 * Each new option set disables the host's Go button until the guest's acceptance arrives. A start
 * then exchanges GO and an answer, after which both sides fill a two-entry player list and work
 * out the same lock-step values.
 */
#include "lobby/modemlobby.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>
#include <vector>

#include "files/callback.h"
#include "files/hxfile.h"
#include "files/lzo.h"
#include "files/pipe.h"
#include "files/rawfile.h"
#include "files/straw.h"
#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "foundation/random.h"
#include "foundation/strtable.h"
#include "foundation/timer.h"
#include "foundation/version.h"
#include "frontend/buildinfo.h"
#include "frontend/gdlgsupp.h"
#include "frontend/msgbox.h"
#include "frontend/msgloop.h"
#include "frontend/options.h"
#include "frontend/ownerdraw.h"
#include "frontend/shell.h"
#include "frontend/skirmish.h"
#include "game/init.h"
#include "graphics/videomode.h"
#include "game/scenario.h"
#include "game/scenflags.h"
#include "houses/houstype.h"
#include "lobby/lobby.h"
#include "lobby/mappreview.h"
#include "lobby/netdlg.h"
#include "net/nullmgr.h"
#include "ownerdraw/dialogs.h"
#include "ownerdraw/odmessages.h"
#include "rules/rules.h"
#include "session/filexfer.h"
#include "session/serial_session.h"
#include "session/session.h"
#include "sound/voc.h"

// Points at the open lobby only while ModemHost::Dialog runs, so that ModemHostCallback can reach
// it without a parameter. Null otherwise, and the callback then does its background service alone.
ModemHost* ModemHostDialog = nullptr;

namespace {

// Two dialog templates, then the control ids. One id serves both dialogs where the control is
// alike: ML_START is Go for the host and the acceptance for the guest.
enum {
    MODEM_HOST_DIALOG = 241,
    MODEM_GUEST_DIALOG = 242,
    ML_START = 1,
    ML_CANCEL = 2,
    ML_NAME = 1473,
    ML_COLOR = 1029,
    ML_HOUSE = 1639,
    ML_OTHER = 1640,
    ML_UNITS = 1641,
    ML_TECH = 1360,
    ML_CREDITS = 1026,
    ML_AI_PLAYERS = 1362,
    ML_AI_DIFFICULTY = 1363,
    ML_SPEED = 1321,
    ML_MCV = 1643,
    ML_BASES = 1642,
    ML_CRATES = 1356,
    ML_FOG = 1357,
    ML_BRIDGES = 1572,
    ML_HARV_TRUCE = 1430,
    ML_SHORT_GAME = 1358,
    ML_SUPER_WEAPONS = 1690,
    ML_BUILD_OFF_ALLY = 1693,
    ML_CRAP_ENGINEERS = 1361,
    ML_MAP_LABEL = 1448,
    ML_CHOOSE_MAP = 1450,
    ML_MESSAGES = 1343,
    ML_CHAT = 1344,
    ML_PREVIEW = 1128,
};

// Message numbers sent to the controls or heard from them. The two ML_EDIT values are no messages
// but notification codes, compared with the high word of WM_COMMAND's wparam.
enum : UINT {
    ML_EM_LIMITTEXT = 0xC5,
    ML_BM_GETCHECK = 0xF0,
    ML_BM_SETCHECK = 0xF1,
    ML_CB_GETCURSEL = 0x147,
    ML_CB_RESETCONTENT = 0x14B,
    ML_CB_SETCURSEL = 0x14E,
    ML_CB_GETITEMDATA = 0x150,
    ML_CB_SETITEMDATA = 0x151,
    ML_CB_GETCOUNT = 0x146,
    ML_CB_ADDSTRINGW = 1218,
    ML_TBM_GETPOS = 0x400,
    ML_TBM_SETPOS = 0x405,
    ML_TBM_SETRANGE = 0x406,
    ML_TBM_SETRANGEMIN = 0x407,
    ML_TBM_SETRANGEMAX = 0x408,
    ML_EDIT_COMMITTED = 0x501,
    ML_EDIT_CHANGED = 0x300,
    ML_HSCROLL = 0x114,
    ML_VSCROLL = 0x115,
};

// The system's own lines in the message list.
constexpr int ML_SYSTEM_COLOR = -1;
// The name a generated map goes by. It marks the one map whose picture SendPreview uploads, and it
// exempts that map from the guest's refusal to fetch official maps.
char const RANDOM_MAP[] = "RandMap.Sed";
// Both sides have to use the same name: the guest drops a received file that is called anything
// else.
char const PREVIEW_FILE[] = "Preview.bin";
// Block size of the LZO pipe and of the LZO straw. Packing and unpacking both take it from here,
// so the two ends agree.
constexpr int ML_PREVIEW_BLOCK = 8192;
// The largest picture a preview may claim.
constexpr unsigned ML_MAX_PREVIEW = 1u << 20;
// Labels by colour index. The combo's row, Session.ColorIdx and the colour byte in the message are
// all treated as this same index, 0 to 7, so the order matters.
char const* const COLOR_LABELS[8] = {"TXT_GOLD",   "TXT_RED",      "TXT_BLUE",   "TXT_GREEN",
                                     "TXT_ORANGE", "TXT_SKY_BLUE", "TXT_PURPLE", "TXT_PINK"};

// The tick count as a signed number. The waits compare the difference of two readings with a
// limit, not the readings themselves.
int Ml_Now() {
    return int(TickCount);
}

// Writes the low `width` bytes, lowest first, whatever the machine's byte order and the alignment
// of `at`: 0x1234 with width 2 becomes 34 12. Higher bytes of the value are dropped.
void Ml_Put(unsigned char* at, uint32_t value, int width) {
    for (int i = 0; i < width; i++) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

// The reverse of Ml_Put: bytes 34 12 give 0x1234 back. Bytes beyond `width` count as zero, so a
// 2-byte field never turns negative. `width` is at most 4.
uint32_t Ml_Get(unsigned char const* at, int width) {
    uint32_t value = 0;
    for (int i = 0; i < width; i++) value |= uint32_t(at[i]) << (8 * i);
    return value;
}

// One byte becomes one unit. The cast through unsigned char keeps bytes above 127 from being
// sign-extended to units such as 0xFFE9. The result is terminated even when cut, and a null `in`
// gives an empty string; `units` has to be at least 1.
void Ml_Widen(char const* in, WCHAR* out, int units) {
    int i = 0;
    for (; in != nullptr && i + 1 < units && in[i] != 0; i++) out[i] = WCHAR((unsigned char)in[i]);
    out[i] = 0;
}

// Keeps the low byte of each unit only, so text beyond Latin-1 does not survive the trip: U+0142
// becomes 0x42, the letter B. Terminated even when cut.
void Ml_Narrow(WCHAR const* in, char* out, int size) {
    int i = 0;
    for (; in != nullptr && i + 1 < size && in[i] != 0; i++) out[i] = char(in[i] & 0xFF);
    out[i] = 0;
}

// Counts units, not bytes; a null pointer counts as empty text.
int Ml_Wide_Length(WCHAR const* text) {
    int n = 0;
    while (text != nullptr && text[n] != 0) n++;
    return n;
}

// Only a to z are folded, so accented letters have to match exactly. The inequality test comes
// first: when a zero is then reached, both strings ended together. Neither pointer may be null.
bool Ml_Same_Wide(WCHAR const* a, WCHAR const* b) {
    for (int i = 0;; i++) {
        int x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x -= 32;
        if (y >= 'a' && y <= 'z') y -= 32;
        if (x != y) return false;
        if (x == 0) return true;
    }
}

// Blanks off both ends, in place.
void Ml_Trim(WCHAR* text) {
    // The scan stops at the terminator by itself, since zero is neither blank nor tab. Text of
    // three blanks gives start 3 and end 3, and so becomes empty.
    int start = 0;
    while (text[start] == ' ' || text[start] == '\t') start++;
    int end = Ml_Wide_Length(text);
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t')) end--;
    // Moving front to back works in place, because the source index start + i is never below the
    // target index i.
    int i = 0;
    for (; start + i < end; i++) text[i] = text[start + i];
    text[i] = 0;
}

void Ml_Box(char const* label) {
    BKMessageBox::Process(StringTable::LoadString(label), StringTable::LoadString("TXT_OK"));
}

void Ml_Sound(int sound) {
    VocClass::PlayGlobal(sound, 1.0f, 0x2000, nullptr);
}

// The one path to the controls. Without a window or control it gives 0, which looks like a real
// answer: an absent slider reads as position 0. Code that stores such a reading therefore asks
// Ml_Has first or acts on a message from that very control.
LRESULT Ml_Send(HWND window, int id, UINT message, WPARAM w = 0, LPARAM l = 0) {
    HWND const control = window != nullptr ? GetDlgItem(window, id) : nullptr;
    return control != nullptr ? SendMessageA(control, message, w, l) : 0;
}

bool Ml_Has(HWND window, int id) {
    return window != nullptr && GetDlgItem(window, id) != nullptr;
}

int Ml_Position(HWND window, int id) {
    return int(Ml_Send(window, id, ML_TBM_GETPOS));
}

// The range goes before the position, because a track bar limits a new position to the range it
// has at that moment.
void Ml_Slider(HWND window, int id, int low, int high, int position) {
    // TBM_SETRANGE packs both ends as 16-bit halves of one LPARAM: 0 to 10000 becomes 0x27100000.
    // A limit that does not fit, such as 50000 credits, needs the two full-width messages.
    if (low >= -32768 && high <= 32767) {
        Ml_Send(window, id, ML_TBM_SETRANGE, FALSE, LPARAM((low & 0xFFFF) | (high << 16)));
    } else {
        Ml_Send(window, id, ML_TBM_SETRANGEMIN, FALSE, low);
        Ml_Send(window, id, ML_TBM_SETRANGEMAX, FALSE, high);
    }
    Ml_Send(window, id, ML_TBM_SETPOS, TRUE, position);
}

// Only the value 1 counts as on. A dialog without the box gives 0 and so reads as off.
bool Ml_Checked(HWND window, int id) {
    return Ml_Send(window, id, ML_BM_GETCHECK) == 1;
}

void Ml_Check(HWND window, int id, bool on) {
    Ml_Send(window, id, ML_BM_SETCHECK, on ? 1 : 0);
}

// Packs the entry as a Windows COLORREF, red lowest: red 255, green 128 and blue 0 give 0x0080FF.
// Any index outside 0 to 7, such as -1, takes entry 8, so the table needs at least nine entries.
int Ml_RGB(int color) {
    int const at = color >= 0 && color < 8 ? color : 8;
    PlayerColor const& c = PlayerColorTable[at];
    return int(c.Red) | int(c.Green) << 8 | int(c.Blue) << 16;
}

// The side's shown name; a side that is no house type shows the "random" text.
WCHAR const* Ml_House_Name(int house) {
    // A negative side, such as the -2 from Ml_Peer_House, falls through to the text below, and so
    // does an empty slot in the list.
    if (house >= 0 && house < HouseTypes.Count() && HouseTypes[house] != nullptr)
        return HouseTypes[house]->UINameText;
    return StringTable::LoadString("GUI:RandomEx");
}

// -1 means no combo or no selection. The Ml_Has test is needed because Ml_Send would answer 0 for
// an absent combo, which is the valid first row.
int Ml_Combo_Selection(HWND window, int id) {
    return Ml_Has(window, id) ? int(Ml_Send(window, id, ML_CB_GETCURSEL)) : -1;
}

// The row is not the house index, for Ml_Fill_Houses leaves out houses that are not for
// multiplayer; the index sits in the row's item data. With houses 0, 1 and 3 listed in order, row
// 2 gives 3. -1 when nothing is selected.
int Ml_House_Selection(HWND window) {
    int const at = Ml_Combo_Selection(window, ML_HOUSE);
    return at < 0 ? -1 : int(Ml_Send(window, ML_HOUSE, ML_CB_GETITEMDATA, WPARAM(at)));
}

void Ml_Fill_Colors(HWND window) {
    if (!Ml_Has(window, ML_COLOR)) return;
    Ml_Send(window, ML_COLOR, ML_CB_RESETCONTENT);
    for (int i = 0; i < 8; i++) {
        Ml_Send(window, ML_COLOR, ML_CB_ADDSTRINGW, 0, LPARAM(StringTable::LoadString(COLOR_LABELS[i])));
        Ml_Send(window, ML_COLOR, ODM_SETITEMCOLOR, WPARAM(i), LPARAM(Ml_RGB(i)));
    }
    // A stored preference outside 0 to 7 falls back to 0, so that ColorIdx is a valid row when it
    // is selected below.
    Session.ColorIdx =
        Session.PrefColor.Value >= 0 && Session.PrefColor.Value < 8 ? Session.PrefColor.Value : 0;
    Ml_Send(window, ML_COLOR, ML_CB_SETCURSEL, WPARAM(Session.ColorIdx));
}

void Ml_Fill_Houses(HWND window) {
    if (!Ml_Has(window, ML_HOUSE)) return;
    Ml_Send(window, ML_HOUSE, ML_CB_RESETCONTENT);
    int selected = -1;
    for (int i = 0; i < HouseTypes.Count(); i++) {
        HouseTypeClass const* type = HouseTypes[i];
        if (type == nullptr || !type->Multiplay) continue;
        // The row comes from the combo's answer rather than from a counter, since houses are
        // skipped and a combo may sort. A negative answer means that the entry was not added.
        int const at = int(Ml_Send(window, ML_HOUSE, ML_CB_ADDSTRINGW, 0, LPARAM(type->UINameText)));
        if (at < 0) continue;
        Ml_Send(window, ML_HOUSE, ML_CB_SETITEMDATA, WPARAM(at), LPARAM(i));
        if (i == Session.House.Value) selected = at;
    }
    // A saved house that is not in the list leaves the combo without a selection and Session.House
    // as it was.
    if (selected >= 0) Ml_Send(window, ML_HOUSE, ML_CB_SETCURSEL, WPARAM(selected));
}

void Ml_Name_Edit(HWND window) {
    // Room for 19 characters, the limit set on the edit below, and the terminator.
    WCHAR handle[20];
    Ml_Widen(Session.Handle, handle, 20);
    Ml_Send(window, ML_NAME, ML_EM_LIMITTEXT, 19);
    Ml_Send(window, ML_NAME, ODM_SETTEXTW, 0, LPARAM(handle));
}

// Reads the name edit (at most `chars` characters) into the handle; after a committed entry the
// trimmed text is written back.
void Ml_Read_Name(HWND window, int chars, bool write_back) {
    // Without a name edit Session.Handle keeps its value; reading on would replace it with an
    // empty name.
    if (!Ml_Has(window, ML_NAME)) return;
    WCHAR text[64] = {};
    Ml_Send(window, ML_NAME, ODM_GETTEXTW, WPARAM(chars), LPARAM(text));
    // `chars` is used as an index here, so it has to stay below the buffer's 64 units; the callers
    // pass 20 and 21.
    text[chars] = 0;
    Ml_Trim(text);
    // Not done while the user is still typing: the trim would take away the blank just typed
    // between two words.
    if (write_back) Ml_Send(window, ML_NAME, ODM_SETTEXTW, 0, LPARAM(text));
    Ml_Narrow(text, Session.Handle, int(sizeof Session.Handle));
}

// Ties a check box to its option by a pointer to member, so that showing and reading the boxes can
// walk one table.
struct MlCheck {
    int id;
    bool GameOptionsType::*field;
};
// Read by Ml_Show_Options and ModemHost::ReadDialog. An option added here is shown and read, but
// it reaches the guest only with a bit of its own in SendGameOptions and SetGameOptions, and it is
// noticed at once only with a case in the host's dialog procedure.
MlCheck const CHECKS[] = {
    {ML_MCV, &GameOptionsType::MCVRedeploys},
    {ML_BASES, &GameOptionsType::Bases},
    {ML_CRATES, &GameOptionsType::Crates},
    {ML_FOG, &GameOptionsType::FogOfWar},
    {ML_BRIDGES, &GameOptionsType::BridgeDestruction},
    {ML_HARV_TRUCE, &GameOptionsType::HarvesterTruce},
    {ML_SHORT_GAME, &GameOptionsType::ShortGame},
    {ML_SUPER_WEAPONS, &GameOptionsType::SuperWeapons},
    {ML_BUILD_OFF_ALLY, &GameOptionsType::BuildOffAlly},
    {ML_CRAP_ENGINEERS, &GameOptionsType::MultiEngineer},
};

// Writes the stored options into whichever controls the dialog has. The host calls it once when it
// opens, the guest also each time it has decoded new options. Fixed limits stand in when no rules
// are loaded.
void Ml_Show_Options(HWND window, bool credit_step) {
    GameOptionsType const& o = Session.Options;
    int const min_units = Rule != nullptr ? Rule->MinUnitCount : 0;
    int const max_units = Rule != nullptr ? Rule->MaxUnitCount : 10;
    int const min_money = Rule != nullptr ? Rule->MinMoney : 0;
    int const max_money = Rule != nullptr ? Rule->MaxMoney : 10000;
    Ml_Slider(window, ML_UNITS, min_units, max_units, o.UnitCount);
    Ml_Slider(window, ML_TECH, 1, 10, BuildLevel);
    Ml_Slider(window, ML_CREDITS, min_money, max_money, o.Credits);
    // Steps of 250 credits, asked for by the host's dialog only; the guest passes false.
    if (credit_step) Ml_Send(window, ML_CREDITS, ODM_SETTRACKSTEP, 0, 250);
    Ml_Slider(window, ML_AI_PLAYERS, 0, 6, o.AIPlayers);
    // The slider runs against the stored value: speed 0 sits at position 6 and speed 6 at position
    // 0. Code that reads this slider has to undo it with the same 6 - x.
    Ml_Slider(window, ML_SPEED, 0, 6, 6 - o.GameSpeed);
    Ml_Slider(window, ML_AI_DIFFICULTY, 0, 2, o.AIDifficulty);
    for (MlCheck const& check : CHECKS) Ml_Check(window, check.id, o.*check.field);
}

void Ml_Show_Line(int color, WCHAR const* name, WCHAR const* text) {
    PMessagePrintf(color >= 0 && color < 8 ? color : ML_SYSTEM_COLOR, u"[%s] %s", name, text);
}

// The modem's connect text, once, as the first line of the list.
void Ml_Show_Connect_Text() {
    // Cuts the text at 79 characters, which together with the terminator is just what the 80 units
    // below hold.
    NullModem.ModemRXString[79] = 0;
    if (NullModem.ModemRXString[0] != 0) {
        WCHAR text[80];
        Ml_Widen(NullModem.ModemRXString, text, 80);
        PMessagePrintf(ML_SYSTEM_COLOR, u"[%s] %s", text, u"");
    }
    // Emptied after showing, so that a lobby opened later does not repeat the line.
    NullModem.ModemRXString[0] = 0;
}

// A message with our own player number has been sent back by the link, and the callers end the
// lobby over it. Chat is left out because its ID holds the sender's colour: a peer playing colour
// 1 would look like player 1. The range test relies on the numeric order of the commands.
bool Ml_Is_Echo(SerialPacketType const& message) {
    return message.Command >= SerialPacketType::SERIAL_CONNECT &&
           message.Command <= SerialPacketType::SERIAL_PROGRESS &&
           message.Command != SerialPacketType::SERIAL_MESSAGE &&
           message.ID == static_cast<uint8_t>(Session.SerialPlayerID);
}

// Takes one waiting message off the link, or returns false when there is none. Unpack accepts any
// length, so a short packet still gives a fully set message.
bool Ml_Get_Message(SerialPacketType& message) {
    unsigned char bytes[1024];
    int length = 0;
    if (!NullModem.Get_Message(bytes, &length)) return false;
    message.Unpack(bytes, length);
    return true;
}

// Sends a message in which nothing but the command is set, with an acknowledgement asked for.
void Ml_Plain(uint32_t command) {
    SerialPacketType message;
    message.Command = command;
    message.Send(true);
}

// The waits of the start and the sign-off: the game's call-back, the window messages and the link.
void Ml_Service() {
    Call_Back();
    Windows_Message_Handler();
    NullModem.Service();
}

// The pointer is cleared with the object, so a second call does nothing and Ml_Paint_Preview finds
// no picture.
void Ml_Delete_Preview() {
    delete MultiplayerMapPreview;
    MultiplayerMapPreview = nullptr;
}

// The list holds bare pointers, so the entries have to be deleted before it forgets them.
void Ml_Clear_Players() {
    for (int i = 0; i < Session.Players.Count(); i++) delete Session.Players[i];
    Session.Players.Clear();
}

// The list owns the new entry until Ml_Clear_Players deletes it. A long name is cut at NAME_LENGTH
// units, and the array has one more place for the terminator. Returns true in every case.
bool Ml_Add_Player(WCHAR const* name, int house, int color) {
    auto* player = new NodeNameType;
    int i = 0;
    for (; i < NodeNameType::NAME_LENGTH && name[i] != 0; i++) player->Name[i] = name[i];
    player->Name[i] = 0;
    player->Address = Cleared_Address();
    player->Country = house;
    player->Color = color;
    player->ProcessTime = -1;
    Session.Players.Add(player);
    return true;
}

// Both machines have to arrive at the same MaxAhead. The host therefore sends the response time it
// used in its GO message, and the guest passes that number in here. The result also depends on
// CommProtocol, which Ml_Check_Peer has set by then.
void Ml_Lock_Step(unsigned response) {
    Session.FrameSendRate = 5;
    Session.LatencyFudge = 0;
    Session.NetTiming[0] = Session.NetTiming[1] = 0;
    Session.MaxAhead = Serial_Look_Ahead(response, Session.CommProtocol);
}

// The last step of a start, run by both sides. It comes after the waits for the send queue,
// because resetting the queue would drop a GO or an answer still in it. The special flags are set
// alike on both machines, as a lock-step game needs the same rules on each.
void Ml_Finish_Start() {
    NullModem.Init_Send_Queue();
    Session.InLobby = 0;
    if (Scen != nullptr) Scen->ScenarioNumber = Session.Options.ScenarioIndex;
    Session.NumPlayers = Session.Players.Count();
    Frame = 0;
    Session.CommProtocol = 2;
    Special.IsVerditeGrows = 1;
    Special.IsVerditeSpreads = 1;
    Special.IsHarvesterImmune = Session.Options.HarvesterTruce ? 1 : 0;
    Special.IsDestroyableBridges = Session.Options.BridgeDestruction ? 1 : 0;
    Special.IsFixedAlliance = 0;
    Session.Options.AlliesAllowed = true;
}

bool Ml_Is_Random_Map(char const* name) {
    return strcasecmp(name, RANDOM_MAP) == 0;
}

// While a lobby is open its waits give the background service only: no frame runs.
struct MlBusy {
    MlBusy() { Session.Session_Busy = 1; }
    ~MlBusy() {
        // Runs as Dialog returns, after its sign-off waits, so those still count as time in the
        // lobby.
        Session.Session_Busy = 0;
        Session.InLobby = 0;
    }
};

// Gives back the pointer that Dialog stored with the window. Messages can arrive before it is
// stored or after it is set to 0, hence the callers' null tests. The cast checks nothing: `Lobby`
// has to be the class that stored it.
template <class Lobby> Lobby* Ml_Lobby_Of(HWND window) {
    return reinterpret_cast<Lobby*>(tv2port_get_dialog_user(window));
}

void Ml_Paint_Preview(HWND window) {
    if (MultiplayerMapPreview != nullptr && Ml_Has(window, ML_PREVIEW))
        MultiplayerMapPreview->Blit_Preview(window, ML_PREVIEW);
    // Marks the window as painted whether there was a picture or not; Windows would otherwise keep
    // sending WM_PAINT.
    ValidateRect(window, nullptr);
}

// What both sides' dialogs do alike before their own commands; true with `result` set when the
// message is handled here.
bool Ml_Frame_Message(HWND window, UINT message, WPARAM wparam, LPARAM lparam, INT_PTR& result) {
    // The default procedure goes first. A nonzero answer ends the message there, and the lobby
    // sees only what was left over.
    result = OwnerDraw::Default_Dialog_Proc(window, message, wparam, lparam);
    if (result != 0) return true;
    if (message == WM_DESTROY) {
        Ml_Delete_Preview();
        return true;
    }
    if (message == WM_PAINT) {
        Ml_Paint_Preview(window);
        return true;
    }
    return false;
}

// The commands of a side's own identity and chat, the same on both sides; false for any other.
template <class Lobby> bool Ml_Identity_Command(Lobby& lobby, int id, int code) {
    switch (id) {
    case ML_CANCEL:
        // The controls are read first, so that the last changes are kept. Result 2 ends the loop
        // and makes Dialog sign off. What the host's ReadDialog returns is ignored: leaving does
        // not depend on a map that is large enough.
        if (code == 0) {
            lobby.ReadDialog();
            lobby.Result = 2;
        }
        return true;
    case ML_COLOR:
        // Code 1 is CBN_SELCHANGE, the combo's notice that another row was picked.
        if (code == 1) lobby.SetColor();
        return true;
    case ML_HOUSE:
        if (code == 1) lobby.SetHouse();
        return true;
    case ML_CHAT:
        if (code == ML_EDIT_COMMITTED) lobby.SendCurrentMessage();
        return true;
    case ML_NAME:
        // While the user types, SetName gets true and leaves the edit as it is; a committed entry
        // passes false and gets its trimmed text written back.
        if (code == ML_EDIT_COMMITTED || code == ML_EDIT_CHANGED) lobby.SetName(code == ML_EDIT_CHANGED);
        return true;
    default:
        return false;
    }
}

// A dialog just shown starts its exchange afresh: nothing heard yet of the other side, whose
// rules, art and AI must match ours.
template <class Lobby> void Ml_Begin_Exchange(Lobby& lobby) {
    // Counting starts now, so the other side has the full 1200 ticks for its first message.
    lobby.LastReceiveTime = Ml_Now();
    lobby.ReceiveTimeout = 1200;
    // Far enough in the past for the first Send to put out a timing message at once, provided the
    // tick count has reached 41.
    lobby.TimingSentTime = 0;
    lobby.OtherName[0] = 0;
    // -1 is neither a colour nor a side that a peer can report, so the host's SetOther takes the
    // first identity as a change even when the name is empty.
    lobby.OtherColor = lobby.OtherHouse = -1;
    lobby.RulesID = unsigned(RulesClass::Get_Rule_Unique_ID());
    // Loaded before its id is taken, so that the id describes the art really in use; a different
    // id on the other side ends the lobby in Ml_Check_Peer.
    RulesClass::Load_Art_INI();
    lobby.ArtID = unsigned(RulesClass::Get_Art_Unique_ID());
    lobby.AIID = unsigned(RulesClass::Get_AI_Unique_ID());
}

// Takes the line out of the chat box and empties it. `text` needs 257 units: up to 256 from the
// edit and the terminator at index 256. Without a chat box the text comes back empty.
void Ml_Chat(HWND window, WCHAR* text) {
    text[0] = 0;
    if (Ml_Has(window, ML_CHAT)) Ml_Send(window, ML_CHAT, ODM_GETTEXTW, 256, LPARAM(text));
    text[256] = 0;
    Ml_Send(window, ML_CHAT, ODM_SETTEXTW, 0, LPARAM(u""));
}

// The chat box's line taken out of it and trimmed; false when it held nothing to say.
bool Ml_Chat_Line(HWND window, WCHAR (&text)[257]) {
    Ml_Chat(window, text);
    if (text[0] == 0 || text[0] == '\r') return false;
    Ml_Trim(text);
    return true;
}

void Ml_Send_Chat(WCHAR const* text) {
    if (text == nullptr) return;
    SerialPacketType message;
    message.Command = SerialPacketType::SERIAL_MESSAGE;
    std::memcpy(message.Name, Session.Handle, sizeof message.Name - 1);
    // For chat the ID carries the sender's colour instead of the player number, which is why
    // Ml_Is_Echo skips this command.
    message.ID = static_cast<uint8_t>(Session.ColorIdx);
    int i = 0;
    for (; i < SerialPacketType::MESSAGE_UNITS - 1 && text[i] != 0; i++) message.Message[i] = text[i];
    message.Send(true);
    NullModem.Service();
    WCHAR handle[21];
    Ml_Widen(Session.Handle, handle, 21);
    // Shows the copy inside the packet rather than `text`, so the sender sees a long line just as
    // it was cut for the other side.
    Ml_Show_Line(Session.ColorIdx, handle, message.Message);
}

void Ml_Heard_Chat(SerialPacketType const& message) {
    WCHAR name[SerialPacketType::NAME_SIZE + 1];
    Ml_Widen(message.Name, name, SerialPacketType::NAME_SIZE + 1);
    // The ID is the sender's colour here; 8 and above are no player colour and take the system
    // colour.
    Ml_Show_Line(message.ID < 8 ? message.ID : ML_SYSTEM_COLOR, name, message.Message);
    if (Rule != nullptr) Ml_Sound(Rule->IncomingMessage);
}

// The identity fields both sides fill the same way.
void Ml_Identity(SerialPacketType& message, unsigned rules, unsigned ai, unsigned art) {
    // The guest's identity travels under the same command as the host's options, and the host adds
    // its option fields after this call. The three data ids and the version range are what the
    // peer's Ml_Check_Peer judges; the build number is sent along but takes no part in that check.
    message.Command = SerialPacketType::SERIAL_GAME_OPTIONS;
    std::memcpy(message.Name, Session.Handle, sizeof message.Name - 1);
    message.ID = static_cast<uint8_t>(Session.SerialPlayerID);
    message.House = uint32_t(Session.House.Value);
    message.Color = static_cast<uint8_t>(Session.ColorIdx);
    message.MinVersion = VerNum.Min_Version();
    message.MaxVersion = VerNum.Max_Version();
    message.RulesID = rules;
    message.AIID = ai;
    message.ArtID = art;
    message.BuildNumber = uint32_t(Build_Number());
}

// Sent without an acknowledgement, since the next one follows about 41 ticks later. Besides
// carrying the response time that the host uses for the start, it keeps the other side's receive
// timeout from running out.
void Ml_Timing() {
    SerialPacketType message;
    message.Command = SerialPacketType::SERIAL_TIMING;
    message.ID = static_cast<uint8_t>(Session.SerialPlayerID);
    message.ResponseTime = uint32_t(NullModem.Response_Time());
    message.Send(false);
}

// The version and digest checks of a received identity; true when they pass (the protocol is then
// set), false after the box that says why.
bool Ml_Check_Peer(SerialPacketType const& message, unsigned rules, unsigned ai, unsigned art) {
    // The result doubles as a failure code: -1 is reported as our game being too old and 0 as the
    // other one being so. Any other value is the version both ranges share, from which the
    // protocol is taken.
    unsigned const clipped = VerNum.Clip_Version(message.MinVersion, message.MaxVersion);
    if (clipped == unsigned(-1)) {
        Ml_Box("TXT_YOURGAME_OUTDATED");
        return false;
    }
    if (clipped == 0) {
        Ml_Box("TXT_DESTGAME_OUTDATED");
        return false;
    }
    // All three have to match exactly, because a lock-step game with different data would drift
    // apart on the two machines.
    if (message.ArtID != art || message.AIID != ai || message.RulesID != rules) {
        Ml_Box("TXT_MISMATCH");
        return false;
    }
    Session.CommProtocol = VerNum.Version_Protocol(clipped);
    return true;
}

// Serves the link for 60 more ticks before it is shut, so that the acknowledgement of the peer's
// sign-off can still go out; the peer waits for that in Ml_Sign_Off.
void Ml_Signed_Off() {
    int const start = Ml_Now();
    while (Ml_Now() - start <= 59) {
        NullModem.Service();
        Call_Back();
    }
    Ml_Box("TXT_USER_SIGNED_OFF");
    Shutdown_Modem();
}

void Ml_Sign_Off() {
    SerialPacketType message;
    message.Command = SerialPacketType::SERIAL_SIGN_OFF;
    message.ID = static_cast<uint8_t>(Session.SerialPlayerID);
    message.Color = static_cast<uint8_t>(Session.ColorIdx);
    message.Send(true);
    HWND const box =
        OwnerDraw::Custom_Message_Box(StringTable::LoadString("TXT_SIGNING_OFF"), nullptr, nullptr);
    if (box != nullptr) OwnerDraw::Display_Dialog(box);
    int const start = Ml_Now();
    // Waits until the sign-off has left the send queue, but for fewer than 299 ticks, so a peer
    // that is gone cannot hold up the exit.
    while (NullModem.Num_Send() > 0 && Ml_Now() - start < 299) {
        Ml_Service();
        SerialPacketType heard;
        // A sign-off with our own number is our packet coming back. The link then returns only our
        // own words, and further waiting is pointless.
        if (Ml_Get_Message(heard) && heard.Command == SerialPacketType::SERIAL_SIGN_OFF &&
            heard.ID == static_cast<uint8_t>(Session.SerialPlayerID))
            break;
    }
    Shutdown_Modem();
    if (box != nullptr) OwnerDraw::End_Dialog(box);
}

// Takes name, colour and side as the controls stand now, in case a change was not notified. A
// combo without a selection gives -1, and the old value is kept.
void Ml_Read_Identity(HWND window) {
    Ml_Read_Name(window, 20, false);
    int const color = Ml_Combo_Selection(window, ML_COLOR);
    if (color >= 0) Session.ColorIdx = color;
    int const house = Ml_House_Selection(window);
    if (house >= 0) Session.House.Value = house;
}

// What a peer names as its side and colour: a side that is no house type is "random" (-2), a
// colour outside the eight the next one after the own.
int Ml_Peer_House(uint32_t house) {
    // Reading the 32 bits as signed first lets a sent -2 (0xFFFFFFFE) fail the range test and stay
    // random, and so does an index beyond this side's own list.
    int const value = int(int32_t(house));
    return value >= 0 && value < HouseTypes.Count() && HouseTypes[value] != nullptr ? value : -2;
}

int Ml_Peer_Color(uint8_t color) {
    // With our own colour at 7, an invalid byte becomes (7 + 1) % 8 = 0. The result can thus index
    // the colour table and differs from our own colour.
    return color < 8 ? int(color) : (Session.ColorIdx + 1) % 8;
}

void Ml_Set_Color_Entry(HWND window, int color) {
    Ml_Send(window, ML_COLOR, ODM_SETITEMCOLOR, 0, LPARAM(Ml_RGB(color)));
}

void Ml_Show_Other(HWND window, WCHAR const* name, int color, int house) {
    // The line reads as the name, a blank and the side in brackets; whatever goes past 95 units is
    // cut.
    WCHAR text[96];
    std::u16string shown(name);
    shown += u" [";
    shown += Ml_House_Name(house);
    shown += u"]";
    int i = 0;
    for (; i < 95 && i < int(shown.size()); i++) text[i] = shown[size_t(i)];
    text[i] = 0;
    Ml_Send(window, ML_OTHER, ODM_SETTEXTW, 0, LPARAM(text));
    Ml_Send(window, ML_OTHER, ODM_SETITEMCOLOR, 0, LPARAM(Ml_RGB(color)));
}

// A sum of a preview's bytes both sides log, so that a run shows the two pictures are one.
uint32_t Ml_Image_Sum(unsigned char const* bytes, int size) {
    // This is 32-bit FNV-1a, whose multiplication is meant to wrap. The order of the bytes counts,
    // so swapped pixels give another sum; an empty block gives the start value.
    uint32_t h = 2166136261u;
    for (int i = 0; i < size; i++) h = (h ^ bytes[i]) * 16777619u;
    return h;
}

void Ml_Log_Options(GameOptionsType const& o) {
    std::fprintf(stderr,
                 "modem lobby: the host's options: credits %d, bases %d, short game %d, build off ally %d, "
                 "crates %d, map %s\n",
                 o.Credits, o.Bases ? 1 : 0, o.ShortGame ? 1 : 0, o.BuildOffAlly ? 1 : 0, o.Crates ? 1 : 0,
                 Session.ScenarioFileName);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The message.

void SerialPacketType::Pack(unsigned char (&out)[SIZE]) const {
    // Each field goes to a fixed offset by hand, so the layout does not depend on how the compiler
    // pads the class. Unpack reads the same offsets, and a change here has to be made there too.
    // The zero fill covers bytes that a command does not use.
    std::memset(out, 0, SIZE);
    Ml_Put(out, Command, 4);
    std::memcpy(out + 4, Name, NAME_SIZE);
    // Offset 4 + NAME_SIZE - 1 is the name's last byte, forced to zero whatever Name holds.
    out[NAME_SIZE + 3] = 0;
    out[24] = ID;
    // Chat carries only its text after the ID, without its last place, so a zero always follows.
    // The option fields are not written, and Unpack stops at the same point.
    if (Command == SERIAL_MESSAGE) {
        for (int i = 0; i < MESSAGE_UNITS - 1 && Message[i] != 0; i++)
            Ml_Put(out + MESSAGE_AT + 2 * i, Message[i], 2);
        return;
    }
    if (Command == SERIAL_PROGRESS) {
        Ml_Put(out + MESSAGE_AT, Percent, 4);
        return;
    }
    // Offsets such as 25 and 30 are not aligned for a 4-byte store, which does not matter here
    // because Ml_Put writes single bytes.
    Ml_Put(out + 25, House, 4);
    out[29] = Color;
    Ml_Put(out + 30, MinVersion, 4);
    Ml_Put(out + 34, MaxVersion, 4);
    // Unit 0 lies at 38 and Credits starts at 126, so there are 88 bytes, or 44 units, for the
    // description. A longer DESCRIPTION_UNITS would need the fields after it moved in Pack and
    // Unpack.
    for (int i = 0; i < DESCRIPTION_UNITS && Description[i] != 0; i++)
        Ml_Put(out + 38 + 2 * i, Description[i], 2);
    Ml_Put(out + 126, Credits, 4);
    Ml_Put(out + 130, Flags, 4);
    Ml_Put(out + 134, RulesID, 4);
    out[138] = BuildLevel;
    out[139] = UnitCount;
    out[140] = AIPlayers;
    out[141] = AIDifficulty;
    Ml_Put(out + 142, Switches, 4);
    Ml_Put(out + 146, Seed, 4);
    Ml_Put(out + 150, Special, 4);
    Ml_Put(out + 154, ResponseTime, 4);
    Ml_Put(out + 158, FileLength, 4);
    out[162] = GameSpeed;
    // One byte less than the field, whose last byte keeps its zero from the fill. From 163 to the
    // digest at 176 there are 13 bytes: 12 characters and the terminator.
    std::memcpy(out + 163, FileName, FILENAME_SIZE - 1);
    // Travels without a terminator, in the 32 bytes between 176 and 208; Unpack puts the zero
    // back.
    std::memcpy(out + 176, Digest, DIGEST_SIZE);
    Ml_Put(out + 208, AIID, 4);
    Ml_Put(out + 212, ArtID, 4);
    Ml_Put(out + 216, BuildNumber, 4);
}

void SerialPacketType::Unpack(unsigned char const* in, int length) {
    // Reading goes through a zero-filled copy of exactly SIZE bytes. A short packet therefore
    // reads as zeros past its end, a longer one is cut, and null or a length of 0 or less gives an
    // empty message; the fixed offsets below stay inside the copy in each case.
    unsigned char b[SIZE] = {};
    if (in != nullptr && length > 0) std::memcpy(b, in, size_t(length < SIZE ? length : SIZE));
    *this = SerialPacketType{};
    Command = Ml_Get(b, 4);
    std::memcpy(Name, b + 4, NAME_SIZE);
    // The other side may have filled each byte. The terminators of the text fields are therefore
    // set here and not taken from the packet, before anything treats them as strings.
    Name[NAME_SIZE - 1] = 0;
    ID = b[24];
    // Returning early leaves the option fields at the defaults just assigned, so nothing from an
    // earlier message remains in a reused object.
    if (Command == SERIAL_MESSAGE) {
        for (int i = 0; i < MESSAGE_UNITS - 1; i++) {
            Message[i] = WCHAR(Ml_Get(b + MESSAGE_AT + 2 * i, 2));
            if (Message[i] == 0) break;
        }
        Message[MESSAGE_UNITS - 1] = 0;
        return;
    }
    if (Command == SERIAL_PROGRESS) {
        Percent = Ml_Get(b + MESSAGE_AT, 4);
        return;
    }
    House = Ml_Get(b + 25, 4);
    Color = b[29];
    MinVersion = Ml_Get(b + 30, 4);
    MaxVersion = Ml_Get(b + 34, 4);
    for (int i = 0; i < DESCRIPTION_UNITS; i++) Description[i] = WCHAR(Ml_Get(b + 38 + 2 * i, 2));
    Description[DESCRIPTION_UNITS - 1] = 0;
    Credits = Ml_Get(b + 126, 4);
    Flags = Ml_Get(b + 130, 4);
    RulesID = Ml_Get(b + 134, 4);
    BuildLevel = b[138];
    UnitCount = b[139];
    AIPlayers = b[140];
    AIDifficulty = b[141];
    Switches = Ml_Get(b + 142, 4);
    Seed = Ml_Get(b + 146, 4);
    Special = Ml_Get(b + 150, 4);
    ResponseTime = Ml_Get(b + 154, 4);
    FileLength = Ml_Get(b + 158, 4);
    GameSpeed = b[162];
    std::memcpy(FileName, b + 163, FILENAME_SIZE);
    FileName[FILENAME_SIZE - 1] = 0;
    std::memcpy(Digest, b + 176, DIGEST_SIZE);
    // The array has one place more than the digest has on the wire, and this is it.
    Digest[DIGEST_SIZE] = 0;
    AIID = Ml_Get(b + 208, 4);
    ArtID = Ml_Get(b + 212, 4);
    BuildNumber = Ml_Get(b + 216, 4);
}

// The full SIZE bytes go out for each command, however few of them it uses.
bool SerialPacketType::Send(bool ack) const {
    unsigned char bytes[SIZE];
    Pack(bytes);
    return NullModem.Send_Message(bytes, SIZE, ack ? 1 : 0) != 0;
}

// Turns a response time into the look-ahead. A time of 100 gives q = 12; protocol 2 rounds that up
// to the next multiple of 5, here 15, and never goes below 10. The others take q itself but at
// least 5, so a time of 30 gives q = 3 and then 10 or 5. The multiple matches the FrameSendRate of
// 5 that Ml_Lock_Step sets.
int Serial_Look_Ahead(unsigned response_time, int protocol) {
    int const q = int(response_time / 8);
    if (protocol == 2) {
        int const rounded = (q + 4) / 5 * 5;
        return rounded < 10 ? 10 : rounded;
    }
    return q < 5 ? 5 : q;
}

// ---------------------------------------------------------------------------------------------
// The host.

INT_PTR CALLBACK Modem_Host_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    INT_PTR result = 0;
    if (Ml_Frame_Message(window, message, wparam, lparam, result)) return result;
    ModemHost* const host = Ml_Lobby_Of<ModemHost>(window);
    if (host == nullptr) return 0;
    if (message == ML_HSCROLL || message == ML_VSCROLL) {
        // A track bar passes its window in lparam. A scroll message without one gives id 0, which
        // matches no case.
        int const id = lparam != 0 ? GetDlgCtrlID(reinterpret_cast<HWND>(lparam)) : 0;
        switch (id) {
        case ML_UNITS:
            Session.Options.UnitCount = Ml_Position(window, ML_UNITS);
            // Only marks the change. A drag brings many scroll messages, and Send gathers them
            // into one packet after its pause.
            host->OptionsChanged = 1;
            break;
        case ML_TECH:
            BuildLevel = Ml_Position(window, ML_TECH);
            host->OptionsChanged = 1;
            break;
        case ML_CREDITS:
            host->SetCredits();
            break;
        case ML_AI_PLAYERS:
            host->SetAIPlayers();
            break;
        case ML_AI_DIFFICULTY:
            host->SetAIDifficulty();
            break;
        case ML_SPEED:
            host->SetGameSpeed();
            break;
        default:
            break;
        }
        return 0;
    }
    if (message != WM_COMMAND) return 0;
    int const id = LOWORD(wparam);
    int const code = HIWORD(wparam);
    if (Ml_Identity_Command(*host, id, code)) return 0;
    switch (id) {
    case ML_START:
        // ReadDialog may refuse because the map has too few starts. Otherwise the final options go
        // out ahead of Result = 1, so they are queued before the GO that StartGame sends.
        if (code == 0 && host->ReadDialog()) {
            host->SendGameOptions();
            host->Result = 1;
        }
        break;
    case ML_CHOOSE_MAP:
        if (code == 0) host->SelectMultiMap();
        break;
    // The check boxes are taken at any notification code, as each handler reads the box's present
    // state afresh.
    case ML_MCV:
        host->SetMCVRedeploy();
        break;
    case ML_BASES:
        host->SetBases();
        break;
    case ML_CRATES:
        host->SetGoodies();
        break;
    case ML_FOG:
        host->SetFogOfWar();
        break;
    case ML_BRIDGES:
        host->SetBridgeDestruction();
        break;
    case ML_HARV_TRUCE:
        host->SetHarvTruce();
        break;
    case ML_SHORT_GAME:
        host->SetShortGame();
        break;
    case ML_SUPER_WEAPONS:
        host->SetSWAllowed();
        break;
    case ML_BUILD_OFF_ALLY:
        host->SetBuildOffAlly();
        break;
    case ML_CRAP_ENGINEERS:
        host->SetCrapEngineers();
        break;
    default:
        break;
    }
    return 0;
}

// True when the game is to start. Result is -1 while nothing is decided, 1 for Go and 2 for
// cancel. A start that fails brings the dialog back, while a timeout or the guest's sign-off
// leaves with -1, so that SignOff is not called for them.
bool ModemHost::Dialog() {
    Debug_Line("ModemHost.Dialog(enter)\n");
    Result = -1;
    Window = OwnerDraw::Begin_Dialog(MODEM_HOST_DIALOG, Modem_Host_Dialog_Proc, 0);
    if (Window == nullptr) return false;
    MlBusy const busy;
    // Stored before InitDialog fills the controls, so that a message this causes already finds its
    // lobby.
    tv2port_set_dialog_user(Window, reinterpret_cast<intptr_t>(this));
    ModemHostDialog = this;
    InitDialog();
    OwnerDraw::Display_Dialog(Window);
    SettingsChanged = 0;
    // Set after InitDialog together with the time, so the first offer goes out once a little more
    // than 30 ticks have passed.
    OptionsChanged = 1;
    OptionsSentTime = Ml_Now();
    // Stands for no timing message heard yet; StartGame tests for this very number.
    OtherResponseTime = 10000;
    GuestReady = 0;
    Ml_Begin_Exchange(*this);
    bool started = false;
    for (;;) {
        // Back to undecided on each round; after a failed start the 1 left from Go would otherwise
        // end the inner loop at once.
        Result = -1;
        do {
            if (OwnerDraw::Dialog_Message_Handler()) break;
            Send();
            if (Receive()) break;
            Title_Screen_Restore(false);
        } while (Result < 0);
        if (Result != 1) break;
        ShowWindow(Window, SW_HIDE);
        if (StartGame()) {
            started = true;
            break;
        }
        ShowWindow(Window, SW_SHOW);
        InvalidateRect(Window, nullptr, TRUE);
    }
    // Both pointers are cleared before the window is taken down, so messages during End_Dialog
    // find no lobby to act on.
    ModemHostDialog = nullptr;
    tv2port_set_dialog_user(Window, 0);
    OwnerDraw::End_Dialog(Window);
    Window = nullptr;
    if (SettingsChanged == 1) Session.Write_MultiPlayer_Settings();
    // Only after the window is gone, since signing off shows a box of its own and waits. A Result
    // of -1 sends nothing.
    if (Result == 2) SignOff();
    Debug_Line("ModemHost.Dialog(exit %s)\n", started ? "true" : "false");
    return started;
}

void ModemHost::InitDialog() {
    Debug_Line("ModemHost.InitDialog(enter)\n");
    // The rules' defaults are taken once per run of the program, so a lobby opened later starts
    // from the options last used. Without rules the flag stays set, and the next lobby tries
    // again.
    static bool first = true;
    GameOptionsType& o = Session.Options;
    if (first && Rule != nullptr) {
        first = false;
        o.Credits = Rule->Money;
        o.Bases = Rule->Bases;
        o.BridgeDestruction = Rule->BridgeDestruction;
        o.Crates = Rule->Crates;
        o.UnitCount = Rule->UnitCount;
        o.AIPlayers = 0;
        o.ShortGame = false;
        o.SuperWeapons = Rule->SuperWeaponsAllowed;
        o.BuildOffAlly = Rule->BuildOffAlly;
        o.GameSpeed = Options.GameSpeed;
        o.MultiEngineer = false;
    }
    Ml_Name_Edit(Window);
    Ml_Fill_Colors(Window);
    Ml_Fill_Houses(Window);
    Ml_Show_Options(Window, true);
    VerNum.Init_Clipping();
    // The seed drawn here goes to the guest with each options packet. Both machines have to start
    // from the same number, or their random events would differ.
    srand(unsigned(NonCriticalRandomNumber(1, 32767)));
    Seed = unsigned(rand());
    Special.IsCaptureTheFlag = Rule != nullptr && Rule->CaptureTheFlag ? 1 : 0;
    Ml_Delete_Preview();
    Ml_Clear_Players();
    // Each lobby opens on the first map of the list. This comes before the label and the preview,
    // which read what it puts into Session.
    Set_Scenario_Info_From_Index(0);
    o.ScenarioIndex = 0;
    Ml_Send(Window, ML_MAP_LABEL, ODM_SETTEXTW, 0, LPARAM(o.ScenarioDescription));
    Session.InLobby = 1;
    HXFileClass file(Session.ScenarioFileName);
    if (file.Is_Available()) {
        MultiplayerMapPreview = new MapPreviewClass;
        MultiplayerMapPreview->Read_INI_Preview(Session.ScenarioFileName);
        // Posted instead of sent, so the picture is drawn when the dialog's messages are next
        // handled and not in the middle of this set-up.
        PostMessageA(Window, WM_PAINT, 0, 0);
    }
    Ml_Show_Connect_Text();
    // Stays disabled until the guest's SERIAL_ACCEPT_OPTIONS arrives in Receive.
    EnableWindow(GetDlgItem(Window, ML_START), FALSE);
    NullModem.Reset_Response_Time();
    Debug_Line("(exit)\n");
}

void ModemHost::SetName(bool changing) {
    Ml_Read_Name(Window, 20, !changing);
    // Two flags with different uses: SettingsChanged makes Dialog save the player's settings when
    // it closes, OptionsChanged makes Send put out a packet.
    SettingsChanged = OptionsChanged = 1;
}

// The host may pick any colour, even the guest's. It is the guest that gives way, in
// ModemGuest::SetOther, when the new options reach it.
void ModemHost::SetColor() {
    int const at = Ml_Combo_Selection(Window, ML_COLOR);
    if (at == -1) return;
    Session.ColorIdx = at;
    SettingsChanged = OptionsChanged = 1;
    Ml_Set_Color_Entry(Window, at);
}

void ModemHost::SetHouse() {
    int const house = Ml_House_Selection(Window);
    if (house < 0) return;
    Session.House.Value = house;
    SettingsChanged = OptionsChanged = 1;
}

void ModemHost::SetCredits() {
    if (!Ml_Has(Window, ML_CREDITS)) return;
    Session.Options.Credits = Ml_Position(Window, ML_CREDITS);
    OptionsChanged = 1;
}

void ModemHost::SetAIPlayers() {
    if (!Ml_Has(Window, ML_AI_PLAYERS)) return;
    Session.Options.AIPlayers = Ml_Position(Window, ML_AI_PLAYERS);
    OptionsChanged = 1;
}

void ModemHost::SetAIDifficulty() {
    if (!Ml_Has(Window, ML_AI_DIFFICULTY)) return;
    Session.Options.AIDifficulty = Ml_Position(Window, ML_AI_DIFFICULTY);
    OptionsChanged = 1;
}

void ModemHost::SetGameSpeed() {
    if (!Ml_Has(Window, ML_SPEED)) return;
    // Undoes the turned slider: position 6 is stored as speed 0.
    Session.Options.GameSpeed = 6 - Ml_Position(Window, ML_SPEED);
    OptionsChanged = 1;
}

// Makes a handler that copies one check box into one option and marks the options for sending.
// Bases and short game are written out below, because each of them may change the other.
#define ML_CHECK_HANDLER(name, id, field)                                                                    \
    void ModemHost::name() {                                                                                 \
        if (!Ml_Has(Window, id)) return;                                                                     \
        Session.Options.field = Ml_Checked(Window, id);                                                      \
        OptionsChanged = 1;                                                                                  \
    }
ML_CHECK_HANDLER(SetMCVRedeploy, ML_MCV, MCVRedeploys)
ML_CHECK_HANDLER(SetGoodies, ML_CRATES, Crates)
ML_CHECK_HANDLER(SetFogOfWar, ML_FOG, FogOfWar)
ML_CHECK_HANDLER(SetBridgeDestruction, ML_BRIDGES, BridgeDestruction)
ML_CHECK_HANDLER(SetHarvTruce, ML_HARV_TRUCE, HarvesterTruce)
ML_CHECK_HANDLER(SetSWAllowed, ML_SUPER_WEAPONS, SuperWeapons)
ML_CHECK_HANDLER(SetBuildOffAlly, ML_BUILD_OFF_ALLY, BuildOffAlly)
ML_CHECK_HANDLER(SetCrapEngineers, ML_CRAP_ENGINEERS, MultiEngineer)
#undef ML_CHECK_HANDLER

void ModemHost::SetBases() {
    if (!Ml_Has(Window, ML_BASES)) return;
    Session.Options.Bases = Ml_Checked(Window, ML_BASES);
    // Short game does not stay on without bases. Switching bases off clears it in the option and
    // in its box, as ReadDialog later reads the box again.
    if (!Session.Options.Bases && Ml_Has(Window, ML_SHORT_GAME)) {
        Session.Options.ShortGame = false;
        Ml_Check(Window, ML_SHORT_GAME, false);
    }
    OptionsChanged = 1;
}

void ModemHost::SetShortGame() {
    if (!Ml_Has(Window, ML_SHORT_GAME)) return;
    Session.Options.ShortGame = Ml_Checked(Window, ML_SHORT_GAME);
    // The same rule from the other side: switching short game on brings bases with it.
    if (Session.Options.ShortGame && Ml_Has(Window, ML_BASES)) {
        Session.Options.Bases = true;
        Ml_Check(Window, ML_BASES, true);
    }
    OptionsChanged = 1;
}

void ModemHost::Send() {
    NullModem.Service();
    // Changes made within 30 ticks of the last packet wait and go out together. The flag is
    // cleared only once they are sent.
    if (OptionsChanged && Ml_Now() - OptionsSentTime > 30) {
        SendGameOptions();
        OptionsSentTime = Ml_Now();
        OptionsChanged = 0;
    }
    // The first call passes this test as soon as the tick count is at 41 or more, for
    // TimingSentTime starts at 0.
    if (unsigned(Ml_Now() - TimingSentTime) >= 41u) {
        Ml_Timing();
        TimingSentTime = Ml_Now();
    }
}

void ModemHost::SendGameOptions() {
    Debug_Line("Sending game options packet\n");
    if (OtherName[0] == 0) std::fprintf(stderr, "modem lobby: the host offers its options to a guest not yet known\n");
    if (IsWindowEnabled(GetDlgItem(Window, ML_START)))
        std::fprintf(stderr, "modem lobby: the options change; Go waits for the guest's acceptance\n");
    // An acceptance holds only for the options the guest has seen, so each new offer takes Go away
    // until the guest accepts again.
    EnableWindow(GetDlgItem(Window, ML_START), FALSE);
    GameOptionsType const& o = Session.Options;
    SerialPacketType message;
    Ml_Identity(message, RulesID, AIID, ArtID);
    message.Seed = Seed;
    message.Special = Special.Word();
    // This and the other small values travel as one byte each, so a limit above 255 would not fit
    // the message.
    message.GameSpeed = static_cast<uint8_t>(o.GameSpeed);
    // The bits have to agree with those SetGameOptions reads: bases and crates give 1 + 4 = 5, and
    // an official map adds 0x10 further down. The Switches work the same way, with short game and
    // super weapons giving 0x30.
    message.Flags = (o.Bases ? 1u : 0u) | (o.BridgeDestruction ? 2u : 0u) | (o.Crates ? 4u : 0u);
    message.Switches = (o.HarvesterTruce ? 0x02u : 0u) | (o.MCVRedeploys ? 0x04u : 0u) |
                       (o.FogOfWar ? 0x08u : 0u) | (o.ShortGame ? 0x10u : 0u) |
                       (o.SuperWeapons ? 0x20u : 0u) | (o.BuildOffAlly ? 0x40u : 0u) |
                       (o.MultiEngineer ? 0x80u : 0u);
    message.Credits = uint32_t(o.Credits);
    message.AIPlayers = static_cast<uint8_t>(o.AIPlayers);
    message.AIDifficulty = static_cast<uint8_t>(o.AIDifficulty);
    message.BuildLevel = static_cast<uint8_t>(BuildLevel);
    message.UnitCount = static_cast<uint8_t>(o.UnitCount);
    // Without a valid map in the list the packet still goes out, with an empty name, description
    // and digest and a length of 0.
    int const index = o.ScenarioIndex;
    if (index >= 0 && index < Session.Scenarios.Count() && Session.Scenarios[index] != nullptr) {
        MultiMission const* map = Session.Scenarios[index];
        for (int i = 0; i < SerialPacketType::DESCRIPTION_UNITS - 1 && map->Description[i] != 0; i++)
            message.Description[i] = map->Description[i];
        HXFileClass file(map->Filename);
        // With the digest, the length lets the guest tell whether its own file of that name is the
        // same map; 0 when the host cannot find the file.
        message.FileLength = file.Is_Available() ? uint32_t(file.Size()) : 0;
        // The message holds 12 characters of a file name. A longer one (only the first map, which the
        // host's choice never checked, may have it) goes out as no name rather than cut: the guest
        // would look for another file.
        std::size_t const length = std::strlen(map->Filename);
        if (length < sizeof message.FileName) {
            std::memcpy(message.FileName, map->Filename, length + 1);
        } else {
            std::fprintf(stderr, "modem lobby: the map %s has too long a name for the serial link\n",
                         map->Filename);
        }
        std::memcpy(message.Digest, map->Digest, SerialPacketType::DIGEST_SIZE);
        message.Digest[SerialPacketType::DIGEST_SIZE] = 0;
        if (map->Official) message.Flags |= 0x10u;
    }
    message.Send(true);
}

// Handles at most one message a call. True tells Dialog to close the lobby without a start; false
// lets it go on.
bool ModemHost::Receive() {
    SerialPacketType message;
    if (Ml_Get_Message(message)) {
        LastReceiveTime = Ml_Now();
        ReceiveTimeout = 1200;
        if (Ml_Is_Echo(message)) {
            Debug_Line("Received our own packet back\n");
            Ml_Box("TXT_SYSTEM_NOT_RESPONDING");
            return true;
        }
        switch (message.Command) {
        case SerialPacketType::SERIAL_GAME_OPTIONS: {
            Debug_Line("Received game options\n");
            if (!Ml_Check_Peer(message, RulesID, AIID, ArtID)) {
                LastReceiveTime = Ml_Now();
                return true;
            }
            WCHAR name[SerialPacketType::NAME_SIZE];
            Ml_Widen(message.Name, name, SerialPacketType::NAME_SIZE);
            // SetOther marks the options for sending, so an identity from the guest is answered
            // with the host's current options.
            SetOther(name, Ml_Peer_Color(message.Color), Ml_Peer_House(message.House));
            GuestReady = 1;
            break;
        }
        case SerialPacketType::SERIAL_SIGN_OFF:
            Debug_Line("Received SignOff!\n");
            Ml_Signed_Off();
            LastReceiveTime = Ml_Now();
            return true;
        case SerialPacketType::SERIAL_MESSAGE:
            Debug_Line("Received serial message\n");
            Ml_Heard_Chat(message);
            break;
        case SerialPacketType::SERIAL_TIMING:
            Debug_Line("Received timing packet\n");
            OtherResponseTime = int(message.ResponseTime);
            // Until the guest's identity has been heard, each of its timing messages makes the
            // host offer the options once more.
            if (!GuestReady) OptionsChanged = 1;
            break;
        case SerialPacketType::SERIAL_ACCEPT_OPTIONS:
            Debug_Line("Received Accept Options\n");
            std::fprintf(stderr, "modem lobby: the guest accepts the options; Go is enabled\n");
            EnableWindow(GetDlgItem(Window, ML_START), TRUE);
            break;
        case SerialPacketType::SERIAL_REQUEST_PREVIEW:
            SendPreview();
            // The upload may take longer than the timeout allows. Without a fresh time the test
            // below could end the lobby right after it.
            LastReceiveTime = Ml_Now();
            break;
        default:
            Debug_Line("Received packet\n");
            break;
        }
    }
    // Any kind of message resets the time, and the peer's regular timing messages normally do so
    // long before 1200 ticks are over.
    if (Ml_Now() - LastReceiveTime > ReceiveTimeout) {
        Debug_Line("Timeout! %d ticks since last incoming message\n", Ml_Now() - LastReceiveTime);
        Ml_Box("TXT_SYSTEM_NOT_RESPONDING");
        return true;
    }
    return false;
}

void ModemHost::SetOther(WCHAR const* name, int color, int house) {
    // Only a real difference is logged, shown and sounded. Names are compared without regard to
    // the case of a to z, so a change of case alone does not count.
    if (!Ml_Same_Wide(name, OtherName) || color != OtherColor || house != OtherHouse) {
        int i = 0;
        for (; i < 19 && name[i] != 0; i++) OtherName[i] = name[i];
        OtherName[i] = 0;
        OtherColor = color;
        OtherHouse = house;
        char shown[20];
        Ml_Narrow(OtherName, shown, int(sizeof shown));
        std::fprintf(stderr, "modem lobby: the guest is %s in colour %d, side %d\n", shown, color, house);
        Ml_Show_Other(Window, OtherName, color, house);
        if (Rule != nullptr) Ml_Sound(Rule->OptionsChanged);
    }
    // Outside the test on purpose of the exchange: an identity that did not change is answered
    // with the options as well.
    OptionsChanged = 1;
}

void ModemHost::SendCurrentMessage() {
    WCHAR text[257];
    if (Ml_Chat_Line(Window, text)) SendAMessage(text);
}

void ModemHost::SendAMessage(WCHAR const* text) {
    Ml_Send_Chat(text);
}

// The last look at the controls before a start. The two human players and the computer players
// each need a start position, so 3 on the slider means 5. With too few it says so and returns
// false before any option is stored.
bool ModemHost::ReadDialog() {
    Debug_Line("ModemHost.ReadDialog(enter)\n");
    int const starts = RandomMapWaypointCount(Session.Options.ScenarioIndex);
    int const needed = Ml_Has(Window, ML_AI_PLAYERS) ? Ml_Position(Window, ML_AI_PLAYERS) + 2 : 2;
    if (starts < needed) {
        WCHAR const* format = StringTable::LoadString("TXT_SCENARIO_TOO_SMALL");
        char narrow[256];
        Ml_Narrow(format, narrow, int(sizeof narrow));
        char text[300];
        std::snprintf(text, sizeof text, "%s", narrow);
        // The text names the map's start positions where it has a place for them.
        char const* at = std::strstr(narrow, "%d");
        // The number is put in by hand, so the loaded string is never used as a format itself.
        // With starts = 4, "Only %d starts" becomes "Only 4 starts"; at + 2 steps over the two
        // characters of %d, and only the first one is replaced.
        if (at != nullptr)
            std::snprintf(text, sizeof text, "%.*s%d%s", int(at - narrow), narrow, starts, at + 2);
        WCHAR shown[300];
        Ml_Widen(text, shown, 300);
        BKMessageBox::Process(shown, StringTable::LoadString("TXT_OK"));
        return false;
    }
    GameOptionsType& o = Session.Options;
    Ml_Read_Identity(Window);
    if (Ml_Has(Window, ML_UNITS)) o.UnitCount = Ml_Position(Window, ML_UNITS);
    if (Ml_Has(Window, ML_TECH)) BuildLevel = Ml_Position(Window, ML_TECH);
    if (Ml_Has(Window, ML_CREDITS)) o.Credits = Ml_Position(Window, ML_CREDITS);
    if (Ml_Has(Window, ML_AI_PLAYERS)) o.AIPlayers = Ml_Position(Window, ML_AI_PLAYERS);
    if (Ml_Has(Window, ML_SPEED)) o.GameSpeed = 6 - Ml_Position(Window, ML_SPEED);
    if (Ml_Has(Window, ML_AI_DIFFICULTY)) o.AIDifficulty = Ml_Position(Window, ML_AI_DIFFICULTY);
    for (MlCheck const& check : CHECKS)
        if (Ml_Has(Window, check.id)) o.*check.field = Ml_Checked(Window, check.id);
    Debug_Line("(exit)\n");
    return true;
}

void ModemHost::SelectMultiMap() {
    Debug_Line("ModemHost.SelectMultiMap(enter)\n");
    int const before = Session.Options.ScenarioIndex;
    ShowWindow(Window, SW_HIDE);
    int const result = Scenario_Dialog(MainWindow);
    bool cancelled = result == 2;
    if (cancelled) {
        // The map dialog works on the shared index, so the earlier choice is put back together
        // with the scenario fields that belong to it.
        Session.Options.ScenarioIndex = before;
        Set_Scenario_Info_From_Index(before);
        Update_Network_Dialog_Preview(Window);
        ShowWindow(Window, SW_SHOW);
    } else {
        ShowWindow(Window, SW_SHOW);
        int const chosen = Session.Options.ScenarioIndex;
        MultiMission const* map =
            chosen >= 0 && chosen < Session.Scenarios.Count() ? Session.Scenarios[chosen] : nullptr;
        // The message has room for 12 characters of a file name: a longer one would reach the
        // guest cut and never be found there.
        if (map != nullptr && std::strlen(map->Filename) > SerialPacketType::FILENAME_SIZE - 1) {
            std::fprintf(stderr, "modem lobby: the map %s has too long a name for the serial link\n",
                         map->Filename);
            // A null map takes the same way out as a failed choice below, which puts the earlier
            // map back.
            map = nullptr;
        }
        if (map == nullptr || !Set_Scenario_Info_From_Index(chosen)) {
            Session.Options.ScenarioIndex = before;
            Set_Scenario_Info_From_Index(before);
            OptionsChanged = 1;
            Debug_Line("(exit)\n");
            return;
        }
        Ml_Send(Window, ML_MAP_LABEL, ODM_SETTEXTW, 0, LPARAM(Session.Options.ScenarioDescription));
    }
    if (Ml_Is_Random_Map(Session.ScenarioFileName)) {
        Ml_Delete_Preview();
        MultiplayerMapPreview = new MapPreviewClass;
        // The picture of a generated map comes from its image file; the general update is the
        // fallback when that cannot be read.
        if (!MultiplayerMapPreview->Read_PCX_Preview("RandMap.img") ||
            MultiplayerMapPreview->Image == nullptr)
            Update_Network_Dialog_Preview(Window);
        InvalidateRect(Window, nullptr, FALSE);
    } else {
        Update_Network_Dialog_Preview(Window);
        if (cancelled) InvalidateRect(Window, nullptr, FALSE);
    }
    OptionsChanged = 1;
    Debug_Line("(exit)\n");
}

// One round of the host lobby's exchange for code that has control while the lobby is open,
// followed by the game's background service.
int ModemHostCallback() {
    if (ModemHostDialog != nullptr) {
        ModemHostDialog->Send();
        ModemHostDialog->Receive();
    }
    Call_Back();
    return 0;
}

void ModemHost::SendPreview() {
    // Only a generated map has its picture sent. For other maps the guest looks for one itself, in
    // SetSettings.
    if (!Ml_Is_Random_Map(Session.ScenarioFileName)) return;
    Debug_Line("Starting map preview upload\n");
    // Asks the guest to enter ReceivePreview. Its acknowledgement shows that it is there, and only
    // then is the file sent.
    Ml_Plain(SerialPacketType::SERIAL_PREVIEW_MODE);
    int start = Ml_Now();
    while (NullModem.Num_Send() > 0 && Ml_Now() - start < 600) Call_Back();
    start = Ml_Now();
    bool acked = false;
    // Waits up to 1800 ticks. Any other message that arrives meanwhile is taken off the link and
    // dropped.
    while (!acked && Ml_Now() - start < 1800) {
        Call_Back();
        NullModem.Service();
        SerialPacketType heard;
        while (!acked && Ml_Get_Message(heard)) acked = heard.Command == SerialPacketType::SERIAL_PREVIEW_ACK;
    }
    if (!acked) {
        Debug_Line("Failed to get SERIAL_PREVIEW_ACK\n");
        return;
    }
    MapPreviewClass* const preview = MultiplayerMapPreview;
    int size = 0;
    // Made with new[], which the array form of unique_ptr frees with delete[] on each way out.
    std::unique_ptr<unsigned char[]> paletted(preview != nullptr ? preview->Create_Paletted_Preview(64, size)
                                                                 : nullptr);
    if (paletted == nullptr || size <= 0) return;
    Debug_Line("Preview size is %d bytes\n", size);
    std::fprintf(stderr, "modem lobby: the preview sent: %d bytes, sum %08x\n", size,
                 unsigned(Ml_Image_Sum(paletted.get(), size)));
    // Packing can make data that does not compress a little longer, and the pipe writes into this
    // fixed buffer. A picture of 1000 bytes gets 5024.
    std::vector<unsigned char> packed(size_t(size) * 4 + 1024);
    int compressed = 0;
    {
        BufferPipe out(packed.data(), int(packed.size()));
        LZOPipe lzo(COMPRESS, ML_PREVIEW_BLOCK);
        lzo.Put_To(out);
        compressed += lzo.Put(paletted.get(), size);
        // Pushes out the last block when it is not full; without it the end of the picture would
        // be lost. Its bytes belong to the count written to the file.
        compressed += lzo.Flush();
    }
    Debug_Line("Compressed preview image is %d bytes\n", compressed);
    {
        RawFileClass file(PREVIEW_FILE);
        file.Delete();
        if (!file.Open(WRITE)) return;
        unsigned char head[4];
        // The file begins with the unpacked size in 4 bytes, lowest first, and the packed pixels
        // follow. ReceivePreview needs that size before it can unpack.
        Ml_Put(head, uint32_t(size), 4);
        file.Write(head, 4);
        file.Write(packed.data(), compressed);
        file.Close();
    }
    Debug_Line("Calling Send_Remote_File to send the preview\n");
    Send_Remote_File(PREVIEW_FILE, 1, false, false);
}

// Tells the guest to start and waits for its answer, sending the map file if the guest asks for
// it. False brings the lobby back, which happens when the guest reports that it does not have the
// map.
bool ModemHost::StartGame() {
    Debug_Line("ModemHost.StartGame(enter)\n");
    int const index = Session.Options.ScenarioIndex;
    MultiMission const* map =
        index >= 0 && index < Session.Scenarios.Count() ? Session.Scenarios[index] : nullptr;
    if (Scen != nullptr) {
        Scen->ScenarioNumber = index;
        if (map != nullptr) std::snprintf(Scen->FileName, sizeof Scen->FileName, "%s", map->Filename);
        Scen->Difficulty = 1;
        Scen->ComputerDifficulty = 1;
    }
    Session.NumPlayers = 0;
    // A start that failed before left its two entries behind.
    Ml_Clear_Players();
    WCHAR handle[21];
    Ml_Widen(Session.Handle, handle, 21);
    Ml_Add_Player(handle, Session.House.Value, Session.ColorIdx);
    // Each side enters itself first, so the two machines hold the same two players in opposite
    // order.
    Ml_Add_Player(OtherName, OtherHouse, OtherColor);
    if (Session.Players.Count() != 2) return false;

    int const r = NullModem.Response_Time();
    // The slower of the two measurements counts: 80 here and 120 at the guest give 120. While the
    // guest's figure is still 10000, only our own is used.
    int const response = OtherResponseTime == 10000 ? r : (r > OtherResponseTime ? r : OtherResponseTime);
    SerialPacketType go;
    go.Command = SerialPacketType::SERIAL_GO;
    go.ID = static_cast<uint8_t>(Session.SerialPlayerID);
    go.ResponseTime = uint32_t(response);
    go.Send(true);
    Options.GameSpeed = Session.Options.GameSpeed;
    Ml_Lock_Step(unsigned(response));

    HWND const box =
        OwnerDraw::Custom_Message_Box(StringTable::LoadString("TXT_SENDING_GO"), nullptr, nullptr);
    if (box != nullptr) OwnerDraw::Display_Dialog(box);
    // The wait lasts at least 60 ticks, even with an empty queue, and ends before 1800 when the
    // queue does not drain.
    int start = Ml_Now();
    while ((NullModem.Num_Send() > 0 && Ml_Now() - start < 1800) || Ml_Now() - start <= 59) Ml_Service();
    if (box != nullptr)
        OwnerDraw::Set_Custom_Message_Box_Text(box, StringTable::LoadString("TXT_WAITING_GO"));
    Debug_Line("Waiting for 'GO' response.\n");
    start = Ml_Now();
    bool answered = false;
    while (!answered && Ml_Now() - start < 1200) {
        Ml_Service();
        SerialPacketType heard;
        while (!answered && Ml_Get_Message(heard)) {
            Debug_Line("Received message\n");
            if (heard.Command == SerialPacketType::SERIAL_REQ_SCENARIO) {
                Debug_Line("About to call 'Send_Remote_File'.\n");
                if (Scen != nullptr) Send_Remote_File(Scen->FileName, 1, false, false);
                // The transfer itself counts as the guest's answer; no separate ready message is
                // awaited after it.
                answered = true;
            } else if (heard.Command == SerialPacketType::SERIAL_READY_TO_GO) {
                Debug_Line("Received GO message\n");
                answered = true;
            } else if (heard.Command == SerialPacketType::SERIAL_NO_SCENARIO) {
                Debug_Line("***Guest doesn't have scenario!\n");
                if (box != nullptr) OwnerDraw::End_Dialog(box);
                BKMessageBox::Process(StringTable::LoadString("TXT_NO_EXPANSION_SCENARIO"),
                                      StringTable::LoadString("TXT_CANCEL"));
                // The box may have stood open for long, and the lobby goes on after this return,
                // so the timeout is counted anew.
                LastReceiveTime = Ml_Now();
                return false;
            }
        }
    }
    if (box != nullptr) OwnerDraw::End_Dialog(box);
    Ml_Finish_Start();
    std::fprintf(stderr, "modem lobby: the host starts the game of %d players on %s, seed %u\n",
                 Session.Players.Count(), Scen != nullptr ? Scen->FileName : "?", unsigned(Seed));
    Debug_Line("(exit)\n");
    return true;
}

void ModemHost::SignOff() {
    Ml_Sign_Off();
}

// ---------------------------------------------------------------------------------------------
// The guest.

INT_PTR CALLBACK Modem_Guest_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    INT_PTR result = 0;
    if (Ml_Frame_Message(window, message, wparam, lparam, result)) return result;
    ModemGuest* const guest = Ml_Lobby_Of<ModemGuest>(window);
    // Only commands matter to the guest. Its option controls show what the host sent, so their
    // scroll messages are ignored.
    if (guest == nullptr || message != WM_COMMAND) return 0;
    int const id = LOWORD(wparam);
    int const code = HIWORD(wparam);
    if (Ml_Identity_Command(*guest, id, code)) return 0;
    if (id == ML_START && code == 0) guest->AcceptOptions();
    return 0;
}

// True when the game starts. Unlike the host's loop it never returns to the dialog after a failed
// start: Go sets Result to 1 or 2, and either ends the loop. A 2, from cancel or from a failed
// StartGame, leads to the sign-off.
bool ModemGuest::Dialog() {
    Debug_Line("ModemGuest.Dialog(enter)\n");
    Result = -1;
    Window = OwnerDraw::Begin_Dialog(MODEM_GUEST_DIALOG, Modem_Guest_Dialog_Proc, 0);
    if (Window == nullptr) return false;
    MlBusy const busy;
    tv2port_set_dialog_user(Window, reinterpret_cast<intptr_t>(this));
    InitDialog();
    OwnerDraw::Display_Dialog(Window);
    SettingsChanged = 0;
    IdentityChanged = 1;
    // With the flag set and the time taken now, the guest introduces itself once a little more
    // than 30 ticks have passed.
    IdentitySentTime = Ml_Now();
    Ml_Begin_Exchange(*this);
    while (Result < 0) {
        if (OwnerDraw::Dialog_Message_Handler()) break;
        Send();
        if (Receive()) break;
        Title_Screen_Restore(false);
    }
    tv2port_set_dialog_user(Window, 0);
    OwnerDraw::End_Dialog(Window);
    Window = nullptr;
    if (SettingsChanged == 1) Session.Write_MultiPlayer_Settings();
    bool const started = Result == 1;
    if (Result == 2) SignOff();
    Debug_Line("ModemGuest.Dialog(exit %s)\n", started ? "true" : "false");
    return started;
}

void ModemGuest::InitDialog() {
    Debug_Line("ModemGuest.InitDialog(enter)\n");
    Ml_Name_Edit(Window);
    Ml_Fill_Colors(Window);
    Ml_Fill_Houses(Window);
    Ml_Show_Options(Window, false);
    VerNum.Init_Clipping();
    Ml_Delete_Preview();
    Ml_Show_Connect_Text();
    NullModem.Reset_Response_Time();
    Session.InLobby = 1;
    Ml_Clear_Players();
    // An empty description is one of the signs by which SetGameOptions takes the scenario as
    // changed, so the first options it decodes fill in the map's data.
    Session.Options.ScenarioDescription[0] = 0;
    Debug_Line("(exit)\n");
}

void ModemGuest::SetName(bool changing) {
    Ml_Read_Name(Window, 21, !changing);
    SettingsChanged = IdentityChanged = 1;
}

void ModemGuest::SetColor() {
    int at = Ml_Combo_Selection(Window, ML_COLOR);
    if (at == -1) return;
    // The guest gives way when the colour is the host's: with both at 7 it takes (7 + 1) % 8 = 0.
    // The combo is moved as well, so it shows the colour really used.
    if (at == OtherColor) {
        at = (at + 1) % 8;
        Ml_Send(Window, ML_COLOR, ML_CB_SETCURSEL, WPARAM(at));
    }
    Session.ColorIdx = at;
    SettingsChanged = IdentityChanged = 1;
    Ml_Set_Color_Entry(Window, at);
}

void ModemGuest::SetHouse() {
    int const house = Ml_House_Selection(Window);
    if (house < 0) return;
    Session.House.Value = house;
    SettingsChanged = IdentityChanged = 1;
}

void ModemGuest::SendCurrentMessage() {
    WCHAR text[257];
    if (Ml_Chat_Line(Window, text)) SendAMessage(text);
}

void ModemGuest::SendAMessage(WCHAR const* text) {
    Ml_Send_Chat(text);
}

// The button stays disabled after an acceptance, until SetSettings enables it for the next options
// that differ.
void ModemGuest::AcceptOptions() {
    EnableWindow(GetDlgItem(Window, ML_START), FALSE);
    Ml_Plain(SerialPacketType::SERIAL_ACCEPT_OPTIONS);
}

void ModemGuest::ReadDialog() {
    Debug_Line("ModemGuest.ReadDialog(enter)\n");
    Ml_Read_Identity(Window);
    Debug_Line("(exit)\n");
}

void ModemGuest::Send() {
    NullModem.Service();
    // The same pacing as the host's options: changes to name, colour or side within 30 ticks go
    // out as one packet.
    if (IdentityChanged && Ml_Now() - IdentitySentTime > 30) {
        SerialPacketType message;
        Ml_Identity(message, RulesID, AIID, ArtID);
        message.Send(true);
        IdentitySentTime = Ml_Now();
        IdentityChanged = 0;
    }
    if (unsigned(Ml_Now() - TimingSentTime) >= 41u) {
        Ml_Timing();
        TimingSentTime = Ml_Now();
    }
}

bool ModemGuest::Receive() {
    NullModem.Service();
    SerialPacketType message;
    if (Ml_Get_Message(message)) {
        LastReceiveTime = Ml_Now();
        ReceiveTimeout = 1200;
        if (Ml_Is_Echo(message)) {
            Debug_Line("Received own packet back\n");
            Ml_Box("TXT_SYSTEM_NOT_RESPONDING");
            return true;
        }
        switch (message.Command) {
        case SerialPacketType::SERIAL_GAME_OPTIONS: {
            Debug_Line("Received game options\n");
            if (!Ml_Check_Peer(message, RulesID, AIID, ArtID)) {
                LastReceiveTime = Ml_Now();
                return true;
            }
            WCHAR name[SerialPacketType::NAME_SIZE];
            Ml_Widen(message.Name, name, SerialPacketType::NAME_SIZE);
            // Comes before the options are decoded: the host may have taken our colour, and
            // SetOther then moves us to another one.
            SetOther(name, Ml_Peer_Color(message.Color), Ml_Peer_House(message.House));
            // A repeat of options already held changes nothing on the screen and leaves the accept
            // button as it is.
            if (SetGameOptions(message)) SetSettings();
            break;
        }
        case SerialPacketType::SERIAL_SIGN_OFF:
            Debug_Line("Received SignOff\n");
            Ml_Signed_Off();
            LastReceiveTime = Ml_Now();
            return true;
        case SerialPacketType::SERIAL_GO:
        case SerialPacketType::SERIAL_LOADGAME:
            Debug_Line("Received go\n");
            // A false from Go is no failure in itself: Go has then set Result, and Dialog's loop
            // ends by that.
            if (Go(message)) return true;
            break;
        case SerialPacketType::SERIAL_MESSAGE:
            Debug_Line("Received serial message\n");
            Ml_Heard_Chat(message);
            break;
        case SerialPacketType::SERIAL_SCORE_SCREEN:
            Debug_Line("Received score screen packet\n");
            // Makes the guest introduce itself again after the usual pause of 30 ticks.
            IdentityChanged = 1;
            IdentitySentTime = Ml_Now();
            break;
        case SerialPacketType::SERIAL_PREVIEW_MODE:
            Debug_Line("Received SERIAL_PREVIEW_MODE packet\n");
            ReceivePreview();
            // The download may outlast the timeout, so the time is counted afresh before the test
            // below.
            LastReceiveTime = Ml_Now();
            break;
        default:
            Debug_Line("Received packet\n");
            break;
        }
    }
    if (Ml_Now() - LastReceiveTime > ReceiveTimeout) {
        Debug_Line("Timeout! %d ticks since last incoming message\n", Ml_Now() - LastReceiveTime);
        Ml_Box("TXT_SYSTEM_NOT_RESPONDING");
        return true;
    }
    return false;
}

// True when the lobby ends without a game.
bool ModemGuest::Go(SerialPacketType const& message) {
    // The search gets a copy, so the name sent by the host is still whole for the branches below,
    // whatever happens to the argument.
    char name[sizeof Session.ScenarioFileName];
    std::snprintf(name, sizeof name, "%s", Session.ScenarioFileName);
    if (Find_Local_Scenario(name, unsigned(Session.ScenarioFileLength), Session.ScenarioDigest)) {
        Ml_Plain(SerialPacketType::SERIAL_READY_TO_GO);
    } else if (Session.ScenarioIsOfficial && !Ml_Is_Random_Map(Session.ScenarioFileName)) {
        // An official map is not fetched from the host: the guest refuses and leaves. A generated
        // map is exempt, because only the host has its file, and it goes on to the transfer.
        Ml_Plain(SerialPacketType::SERIAL_NO_SCENARIO);
        // One round of service, so that the refusal has a chance to go out before the box holds
        // things up.
        Call_Back();
        NullModem.Service();
        Ml_Box("TXT_UNABLE_PLAY_WAAUGH");
        LastReceiveTime = Ml_Now();
        return true;
    } else {
        // The name of the file received is written into the buffer passed in, hence its size as
        // the last argument.
        if (!Get_File_From_Host(Session.ScenarioFileName, 1, false, int(sizeof Session.ScenarioFileName)))
            return true;
        LastReceiveTime = Ml_Now();
    }
    // A file the host sent may have a name longer than the scenario holds: cut, it would start
    // another map than the host's.
    std::size_t const length = std::strlen(Session.ScenarioFileName);
    // Equal is too long as well, since the terminator needs a place of its own: the copy below
    // moves length + 1 bytes.
    if (length >= sizeof ScenarioClass::FileName) {
        std::fprintf(stderr, "modem lobby: the host's map %s has too long a name to play\n",
                     Session.ScenarioFileName);
        return true;
    }
    if (Scen != nullptr) std::memcpy(Scen->FileName, Session.ScenarioFileName, length + 1);
    Ml_Lock_Step(message.ResponseTime);
    // A start that fails gives 2, so that Dialog signs off and the host is not left waiting.
    Result = StartGame(message.Command == SerialPacketType::SERIAL_LOADGAME) ? 1 : 2;
    return false;
}

// Takes over the host's options and returns true, or returns false without touching anything when
// they equal those already held. Receive refreshes the dialog only on true.
bool ModemGuest::SetGameOptions(SerialPacketType const& m) {
    GameOptionsType& o = Session.Options;
    SpecialClass special;
    special.Set_Word(m.Special);
    bool const same =
        bool(m.Flags & 1) == o.Bases && bool(m.Switches & 4) == o.MCVRedeploys &&
        bool(m.Switches & 2) == o.HarvesterTruce && bool(m.Flags & 2) == o.BridgeDestruction &&
        bool(m.Flags & 4) == o.Crates && bool(m.Switches & 8) == o.FogOfWar &&
        int(m.AIPlayers) == o.AIPlayers && int(m.AIDifficulty) == o.AIDifficulty &&
        int(m.BuildLevel) == BuildLevel && int(m.Credits) == o.Credits && int(m.UnitCount) == o.UnitCount &&
        m.Seed == Seed && special == Special && int(m.GameSpeed) == o.GameSpeed &&
        bool(m.Switches & 0x10) == o.ShortGame && bool(m.Switches & 0x20) == o.SuperWeapons &&
        bool(m.Switches & 0x40) == o.BuildOffAlly && bool(m.Switches & 0x80) == o.MultiEngineer &&
        strcasecmp(m.FileName, Session.ScenarioFileName) == 0 &&
        std::strcmp(m.Digest, Session.ScenarioDigest) == 0 && int(m.FileLength) == Session.ScenarioFileLength;
    if (same) return false;
    Debug_Line("Decoding game options\n");
    // The masked bit becomes a bool by being nonzero, so 0x40 counts as true just like 1.
    o.Bases = m.Flags & 1;
    o.BridgeDestruction = m.Flags & 2;
    o.Crates = m.Flags & 4;
    o.HarvesterTruce = m.Switches & 2;
    o.MCVRedeploys = m.Switches & 4;
    o.FogOfWar = m.Switches & 8;
    o.ShortGame = m.Switches & 0x10;
    o.SuperWeapons = m.Switches & 0x20;
    o.BuildOffAlly = m.Switches & 0x40;
    o.MultiEngineer = m.Switches & 0x80;
    o.AIPlayers = m.AIPlayers;
    o.AIDifficulty = m.AIDifficulty;
    BuildLevel = m.BuildLevel;
    o.Credits = int(m.Credits);
    o.UnitCount = m.UnitCount;
    Seed = m.Seed;
    o.GameSpeed = m.GameSpeed;
    Options.GameSpeed = m.GameSpeed;
    Special = special;
    // Set here regardless of the host's word; Ml_Finish_Start gives these flags the same values on
    // both sides.
    Special.IsVerditeGrows = 1;
    Special.IsVerditeSpreads = 1;
    Special.IsFixedAlliance = 0;
    o.AlliesAllowed = true;
    bool const official = (m.Flags & 0x10) != 0;
    if (strcasecmp(m.FileName, Session.ScenarioFileName) != 0 ||
        strcasecmp(m.Digest, Session.ScenarioDigest) != 0 || official != Session.ScenarioIsOfficial ||
        int(m.FileLength) != Session.ScenarioFileLength || o.ScenarioDescription[0] == 0) {
        Debug_Line("Scenario has changed\n");
        std::snprintf(Session.ScenarioFileName, sizeof Session.ScenarioFileName, "%s", m.FileName);
        std::snprintf(Session.ScenarioDigest, sizeof Session.ScenarioDigest, "%s", m.Digest);
        Session.ScenarioIsOfficial = official;
        Session.ScenarioFileLength = int(m.FileLength);
        // The host's text is the starting point and stays when the guest's list does not hold the
        // map.
        WCHAR const* description = m.Description;
        // The guest's own list knows the map under its own place in it.
        o.ScenarioIndex = -1;
        for (int i = 0; i < Session.Scenarios.Count(); i++) {
            MultiMission const* map = Session.Scenarios[i];
            if (map != nullptr && strcasecmp(map->Filename, Session.ScenarioFileName) == 0) {
                o.ScenarioIndex = i;
                // A map that the guest knows is shown under the guest's own description. An
                // official generated map keeps the host's text.
                if (!(std::strcmp(m.FileName, RANDOM_MAP) == 0 && official)) description = map->Description;
                break;
            }
        }
        int i = 0;
        for (; i < GameOptionsType::DESCRIPTION_LENGTH - 1 && description[i] != 0; i++)
            o.ScenarioDescription[i] = description[i];
        o.ScenarioDescription[i] = 0;
        // With the old map's picture gone, SetSettings finds none and asks for the new one.
        Ml_Delete_Preview();
    }
    Ml_Log_Options(o);
    return true;
}

void ModemGuest::SetSettings() {
    Debug_Line("Settings change\n");
    Ml_Show_Options(Window, false);
    Ml_Send(Window, ML_MAP_LABEL, ODM_SETTEXTW, 0, LPARAM(Session.Options.ScenarioDescription));
    // A picture still present belongs to the current map, as SetGameOptions deletes it when the
    // scenario changes; this keeps a downloaded picture through changes of other options.
    if (MultiplayerMapPreview == nullptr || MultiplayerMapPreview->Image == nullptr)
        Update_Network_Dialog_Preview(Window);
    // New options need a new acceptance, so the button that AcceptOptions disabled comes back.
    EnableWindow(GetDlgItem(Window, ML_START), TRUE);
    if (Rule != nullptr) Ml_Sound(Rule->OptionsChanged);
}

void ModemGuest::SetOther(WCHAR const* name, int color, int house) {
    int i = 0;
    for (; i < 19 && name[i] != 0; i++) OtherName[i] = name[i];
    OtherName[i] = 0;
    OtherColor = color;
    // OtherColor has to be set first, because SetColor compares with it. If the host takes 3 while
    // ours is 3, SetColor moves us to 4 and marks the identity for sending.
    if (Ml_Combo_Selection(Window, ML_COLOR) == color) SetColor();
    OtherHouse = house;
    Ml_Show_Other(Window, OtherName, color, house);
}

bool ModemGuest::StartGame(bool saved_game) {
    // A saved game is not started from here; the false becomes Result 2 in Go and leads to the
    // sign-off.
    if (saved_game) return false;
    // The last reading of name, colour and side, ahead of the player list that copies them.
    ReadDialog();
    Session.NumPlayers = 0;
    Ml_Clear_Players();
    WCHAR handle[21];
    Ml_Widen(Session.Handle, handle, 21);
    Ml_Add_Player(handle, Session.House.Value, Session.ColorIdx);
    Ml_Add_Player(OtherName, OtherHouse, OtherColor);
    Session.NumPlayers = Session.Players.Count();
    if (Session.NumPlayers != 2) return false;
    HWND const box =
        OwnerDraw::Custom_Message_Box(StringTable::LoadString("TXT_SENDING_GO_ACK"), nullptr, nullptr);
    if (box != nullptr) OwnerDraw::Display_Dialog(box);
    // Gives the answer sent by Go time to leave, at least 60 ticks and fewer than 1800, before
    // Ml_Finish_Start resets the send queue.
    int const start = Ml_Now();
    while ((NullModem.Num_Send() > 0 && Ml_Now() - start < 1800) || Ml_Now() - start <= 59) Ml_Service();
    if (box != nullptr) OwnerDraw::End_Dialog(box);
    Ml_Finish_Start();
    std::fprintf(stderr, "modem lobby: the guest starts the host's game of %d players on %s, seed %u\n",
                 Session.Players.Count(), Session.ScenarioFileName, unsigned(Seed));
    return true;
}

void ModemGuest::ReceivePreview() {
    Debug_Line("Starting map preview download\n");
    Debug_Line("Sending preview mode ack\n");
    Ml_Plain(SerialPacketType::SERIAL_PREVIEW_ACK);
    int const start = Ml_Now();
    while (NullModem.Num_Send() > 0 && Ml_Now() - start < 600) Call_Back();
    Debug_Line("Preview mode ack sent\n");
    Debug_Line("Calling Get_File_From_Host to receive the file download\n");
    char name[64] = {};
    // The name is looked at only after a transfer that succeeded, and a file other than the
    // preview is not read.
    if (!Get_File_From_Host(name, 1, false, int(sizeof name)) || strcasecmp(name, PREVIEW_FILE) != 0) {
        Debug_Line("got_file is false. Download failed\n");
        return;
    }
    Debug_Line("Loading the compressed preview image\n");
    std::vector<unsigned char> whole;
    {
        HXFileClass file(PREVIEW_FILE);
        if (!file.Is_Available() || !file.Open(READ)) return;
        int const length = file.Size();
        // A file shorter than the size field at its head cannot be read as a preview.
        if (length < 4) return;
        whole.resize(size_t(length));
        if (file.Read(whole.data(), length) != length) return;
    }
    unsigned const expected = Ml_Get(whole.data(), 4);
    // The size comes from the other machine, so it is held to 1 MiB (1 << 20) before memory is set
    // aside for it. Zero would mean no picture at all.
    if (expected == 0 || expected > ML_MAX_PREVIEW) return;
    Debug_Line("Decompressing the preview image\n");
    std::vector<unsigned char> paletted(size_t(expected) * 2, 0);
    BufferStraw in(whole.data() + 4, int(whole.size() - 4));
    LZOStraw lzo(DECOMPRESS, ML_PREVIEW_BLOCK);
    lzo.Get_From(in);
    // Fewer bytes than promised mean a cut or damaged file. The picture shown so far stays,
    // because it is deleted only after this point.
    if (lzo.Get(paletted.data(), int(expected)) != int(expected)) return;
    std::fprintf(stderr, "modem lobby: the preview received: %d bytes, sum %08x\n", int(expected),
                 unsigned(Ml_Image_Sum(paletted.data(), int(expected))));
    Debug_Line("Creating the new preview surface\n");
    Ml_Delete_Preview();
    MultiplayerMapPreview = new MapPreviewClass;
    MultiplayerMapPreview->Create_Preview_Surface(paletted.data(), int(expected));
    InvalidateRect(Window, nullptr, FALSE);
    Debug_Line("Cleaning up the temporary decompression buffers\n");
}

void ModemGuest::SignOff() {
    Ml_Sign_Off();
}
