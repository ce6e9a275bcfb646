/*
 * Sets up, tests, mends and ends the serial link held in the shared `NullModem`, whose port must
 * already be open. Dialling and answering share one path: check the carrier, detect the modem,
 * make the call, tell the player the outcome. The cable test and the reconnect instead swap
 * hand-shake messages, whose seed and id settle the host or expose an echo. The waits service the
 * link themselves as they run. `DialString` and `DialSettings` outlive a call so that a lost one
 * can be repeated.
 */
#include "session/serial_session.h"

#include <windows.h>

#include <cstring>
#include <unistd.h>

#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "foundation/random.h"
#include "foundation/strtable.h"
#include "foundation/timer.h"
#include "frontend/msgbox.h"
#include "frontend/ownerdraw.h"
#include "game/mainloop.h"
#include "houses/house.h"
#include "map/map.h"
#include "net/nullmgr.h"
#include "net/serial_line.h"
#include "net/wmodem.h"
#include "ownerdraw/dialogs.h"
#include "rules/rules.h"
#include "session/event.h"
#include "session/session.h"
#include "session/sync.h"

namespace {

// The hand-shake layout: the command in bytes 0 to 3, the id in byte 24, the seed in bytes 146 to
// 149, the rest zero. Both machines must agree on these offsets.
enum {
    SERIAL_MESSAGE_BYTES = 250,
    SERIAL_CONNECT = 100,
    ID_AT = 24,
    SEED_AT = 146,
    RECEIVE_BYTES = 512,
};

// A label without text yields an empty string, so the result can be handed on without a null
// check.
WCHAR const* Label_Text(char const* label) {
    WCHAR const* text = StringTable::LoadString(label);
    return text != nullptr ? text : u"";
}

// The two values a hand-shake message carries.
struct ConnectNote {
    unsigned Seed = 0;
    unsigned char ID = 0;
};

void Send_Connect(unsigned seed, unsigned char id, bool ack) {
    unsigned char message[SERIAL_MESSAGE_BYTES] = {};
    int const command = SERIAL_CONNECT;
    std::memcpy(message, &command, 4);
    message[ID_AT] = id;
    // Copied bytewise because offset 146 is not a multiple of 4, so a direct `unsigned` store
    // could be misaligned.
    std::memcpy(message + SEED_AT, &seed, 4);
    NullModem.Send_Message(message, SERIAL_MESSAGE_BYTES, ack ? 1 : 0);
}

// 0 none waiting, 1 a hand-shake (its values in `note`), 2 any other message.
int Read_Connect(ConnectNote& note) {
    unsigned char message[RECEIVE_BYTES] = {};
    int length = 0;
    if (!NullModem.Get_Message(message, &length)) return 0;
    int command = 0;
    if (length >= 4) std::memcpy(&command, message, 4);
    // A hand-shake needs at least 146 + 4 = 150 bytes. A shorter one is reported as another
    // message, and `note` is left unchanged.
    if (command != SERIAL_CONNECT || length < SEED_AT + 4) return 2;
    note.ID = message[ID_AT];
    std::memcpy(&note.Seed, message + SEED_AT, 4);
    return 1;
}

// One pass of a wait: the link is serviced and the machine gets a slice back.
void Service_Pass() {
    NullModem.Service();
    Sleep(1);
}

// Spins through short service passes instead of one long sleep, so the link keeps being worked
// until the ticks are over.
void Service_For(int ticks) {
    int const start = TickCount;
    while (int(TickCount) - start < ticks) Service_Pass();
}

// True asks the calling wait to stop; a missing pump means carry on.
bool Pump() {
    return NullModem.Prompts.Pump != nullptr && NullModem.Prompts.Pump();
}

// 2 the partner hosts, 3 our own message came back, 1 ours is the larger (go on).
int Compare(ConnectNote const& theirs, ConnectNote const& ours) {
    // The seed decides and the id breaks a tie: theirs 500/9 against ours 500/7 gives 2, while the
    // partner, comparing the other way round, gets 1. The two sides thus never both claim to host.
    // Equal pairs can't be told from an echo and give 3.
    if (theirs.Seed > ours.Seed) return 2;
    if (theirs.Seed == ours.Seed && theirs.ID > ours.ID) return 2;
    if (theirs.Seed == ours.Seed && theirs.ID == ours.ID) return 3;
    return 1;
}

// The cancel button appears only when the caller supplies a flag for it. A box that is returned
// stays up until `End_Box`.
void* Show_Box(char const* label, bool* cancelled) {
    HWND const box = OwnerDraw::Custom_Message_Box(
        Label_Text(label), cancelled != nullptr ? Label_Text("TXT_CANCEL") : nullptr, cancelled);
    if (box != nullptr) OwnerDraw::Display_Dialog(box);
    return box;
}

void Set_Box_Text(void* box, char const* label) {
    OwnerDraw::Set_Custom_Message_Box_Text(static_cast<HWND>(box), Label_Text(label));
}

void End_Box(void* box) {
    OwnerDraw::End_Dialog(static_cast<HWND>(box));
}

bool Ask_Cancel(char const* label) {
    return BKMessageBox::Process(Label_Text(label), Label_Text("TXT_IGNORE"), Label_Text("TXT_CANCEL")) == 1;
}

void Tell(char const* label) {
    BKMessageBox::Process(Label_Text(label), Label_Text("TXT_OK"));
}

bool Game_Pump() {
    return OwnerDraw::Dialog_Message_Handler();
}

void Tell_Player(char const* label) {
    if (NullModem.Prompts.Tell != nullptr) NullModem.Prompts.Tell(label);
}

void Post_Notice(WCHAR const* text, int color) {
    // A `MessageDelay` of 0.5 gives a life of 450; without rules the life is 0.
    int const life = Rule != nullptr ? int(Rule->MessageDelay * 900.0) : 0;
    Session.Messages.Add_Message(nullptr, 0, text, color, 0x4046, life, false);
    Map.Flag_To_Redraw(false);
}

bool Same_Name_Folded(WCHAR const* a, WCHAR const* b) {
    auto fold = [](WCHAR c) { return c >= 'a' && c <= 'z' ? WCHAR(c - 'a' + 'A') : c; };
    for (; *a != 0 && *b != 0; ++a, ++b)
        if (fold(*a) != fold(*b)) return false;
    // The loop stops at the end of the shorter name, so this holds only if both ended together:
    // "Ann" and "Anna" differ. Only a to z are folded; accented letters must match exactly.
    return *a == *b;
}

// The masks are the Win32 modem status bits. 0x80, carrier detect, is the one `Modem_Call` and
// `Reconnect_Modem` act on.
void Log_Modem_Status(unsigned status) {
    auto state = [status](unsigned bit) { return (status & bit) != 0 ? "SET" : "CLEAR"; };
    Debug_Line("Get_Modem_Status indicates the following...\n");
    Debug_Line("CTS: %s\n", state(0x10));
    Debug_Line("DSR: %s\n", state(0x20));
    Debug_Line("RI: %s\n", state(0x40));
    Debug_Line("CD: %s\n", state(0x80));
}

void Flush_Echo() {
    NullModem.Print_EchoBuf();
    NullModem.Reset_EchoBuf();
}

// Detection, and once more at the next speed up from 14400 or 28800 (kept in the settings, so
// they are saved that way); false after telling the player.
bool Detect_With_Upshift(SerialSettingsType* settings, bool reconnect) {
    NullModem.Setup_Modem_Echo(Modem_Echo);
    if (NullModem.Detect_Modem(settings, reconnect)) return true;
    Debug_Line("Detect_Modem failed\n");
    Flush_Echo();
    // Any other speed gives 0, which means no second attempt: a failure at 9600 is reported at
    // once.
    int const raised = settings->Baud == 14400 ? 19200 : settings->Baud == 28800 ? 38400 : 0;
    if (raised != 0) {
        Debug_Line("Upshifting to %d\n", raised);
        settings->Baud = raised;
        if (Session.Type == GAME_MODEM && (Session.RecordingFlag & 2) == 0) NullModem.Hangup_Modem();
        // The speed is handed over when the port is initialised, so raising it takes a shutdown
        // and a new `Init`, and the echo handler is then installed again.
        NullModem.Shutdown();
        NullModem.Init(settings->Port, settings->IRQ, settings->ModemName, settings->Baud, 0, 8, 1);
        NullModem.Setup_Modem_Echo(Modem_Echo);
        if (NullModem.Detect_Modem(settings, reconnect)) return true;
        Debug_Line("Detect_Modem failed at %d\n", raised);
        Flush_Echo();
    }
    Tell_Player("TXT_UNABLE_FIND_MODEM");
    return false;
}

char const* Dial_Result_Name(DialStatusType result) {
    static char const* const names[] = {"DIAL_CONNECTED",    "DIAL_NO_CARRIER", "DIAL_BUSY",     "DIAL_ERROR",
                                        "DIAL_NO_DIAL_TONE", "DIAL_TIMEOUT",    "DIAL_CANCELLED"};
    // The range check comes before the lookup, so an unexpected value is logged as "unknown"
    // instead of reading past the table.
    return result >= DIAL_CONNECTED && result <= DIAL_CANCELLED ? names[result] : "unknown";
}

// The shared part of dialling and answering; the caller keeps the servicing flag clear.
bool Modem_Call(SerialSettingsType* settings, bool reconnect, bool dialling) {
    if (settings == nullptr) return false;
    Use_Modem_Boxes(NullModem);
    unsigned const status = NullModem.Get_Modem_Status();
    Log_Modem_Status(status);
    if ((status & 0x80u) != 0) {
        // Still on-line: a lost link is mended without a new call; a new call hangs up first.
        if (reconnect) return true;
        Debug_Line("Modem already on-line - hanging up\n");
        NullModem.Hangup_Modem();
        Session.ModemFlags &= ~1u;
    }
    // Detection may raise `settings->Baud`, and the change stays in the caller's settings even if
    // the call then fails.
    if (!Detect_With_Upshift(settings, reconnect)) return false;
    // The text told for each outcome, by `DialStatusType`; none for a connect.
    static char const* const dial_texts[] = {nullptr,
                                             "TXT_NO_CARRIER",
                                             "TXT_LINE_BUSY",
                                             "TXT_NUMBER_INVALID",
                                             "TXT_NO_DIAL_TONE",
                                             "TXT_ERROR_TIMEOUT",
                                             "TXT_DIALING_CANCELED"};
    // Busy and no dial tone have no text here, so when answering they fail without a message.
    static char const* const answer_texts[] = {nullptr,
                                               "TXT_NO_CARRIER",
                                               nullptr,
                                               "TXT_NUMBER_INVALID",
                                               nullptr,
                                               "TXT_ERROR_TIMEOUT",
                                               "TXT_ANSWERING_CANCELED"};
    DialStatusType result;
    if (dialling) {
        Debug_Line("Ready to dial\n");
        // `DialString` must have been built beforehand; a reconnect dials the text left from the
        // first call.
        result = NullModem.Dial_Modem(DialString, settings->DialMethod != 0 ? DIAL_PULSE : DIAL_TOUCH_TONE,
                                      reconnect);
        if (reconnect) {
            Map.Flag_To_Redraw(2);
            Map.Render();
        }
        Debug_Line("Dial_Modem returned '%s'\n", Dial_Result_Name(result));
        if (result == DIAL_CANCELLED) {
            NullModem.Hangup_Modem();
            Session.ModemFlags &= ~1u;
        }
    } else {
        Debug_Line("Ready to answer\n");
        result = NullModem.Answer_Modem(reconnect);
        Debug_Line("Answer_Modem returned '%s'\n", Dial_Result_Name(result));
    }
    char const* const label = result >= DIAL_CONNECTED && result <= DIAL_CANCELLED
                                  ? (dialling ? dial_texts : answer_texts)[result]
                                  : nullptr;
    if (label != nullptr) Tell_Player(label);
    Flush_Echo();
    return result == DIAL_CONNECTED;
}

} // namespace

// Holds at most 63 characters and the terminator.
char DialString[64] = {};
// Borrowed, not owned: `Dial_Modem` and `Answer_Modem` set it, and `Reconnect_Modem` passes it
// back to them, so the settings must live as long as the game may reconnect.
SerialSettingsType* DialSettings = nullptr;

void Modem_Echo(char c) {
    // One place is kept for the terminator: a size of 4 takes 3 characters. Further ones are
    // dropped until the buffer is reset.
    if (NullModem.EchoCount >= NullModem.EchoSize - 1) return;
    NullModem.EchoBuffer[NullModem.EchoCount++] = c;
    NullModem.EchoBuffer[NullModem.EchoCount] = '\0';
}

// Bit 0 of `ModemFlags` is down for the length of the call and is raised again whether or not it
// connected.
bool Dial_Modem(SerialSettingsType* settings, bool reconnect) {
    Debug_Line("Dial Modem\n");
    Session.ModemFlags &= ~1u;
    DialSettings = settings;
    bool const connected = Modem_Call(settings, reconnect, true);
    Session.ModemFlags |= 1u;
    return connected;
}

bool Answer_Modem(SerialSettingsType* settings, bool reconnect) {
    Debug_Line("Answer Modem\n");
    Session.ModemFlags &= ~1u;
    DialSettings = settings;
    bool const connected = Modem_Call(settings, reconnect, false);
    Session.ModemFlags |= 1u;
    return connected;
}

// Fills only the empty slots, so prompts installed elsewhere survive and repeated calls change
// nothing. It has to run before code that calls a prompt without a null check, such as `Show_Box`
// in the cable test.
void Use_Modem_Boxes(NullModemClass& manager) {
    ModemPromptsType& prompts = manager.Prompts;
    if (prompts.Show_Box == nullptr) prompts.Show_Box = Show_Box;
    if (prompts.Set_Box_Text == nullptr) prompts.Set_Box_Text = Set_Box_Text;
    if (prompts.End_Box == nullptr) prompts.End_Box = End_Box;
    if (prompts.Ask_Cancel == nullptr) prompts.Ask_Cancel = Ask_Cancel;
    if (prompts.Tell == nullptr) prompts.Tell = Tell;
    if (prompts.Pump == nullptr) prompts.Pump = Game_Pump;
}

// Matters when both machines send the same seed, as `Compare` looks at the id only then.
unsigned char Cable_Test_Tie_Break() {
    // Two machines started together share the clock's reading but hardly the process id too.
    Random2Class draw(unsigned(GetTickCount()) * 2654435761u ^ unsigned(getpid()));
    return (unsigned char)draw(0, 255);
}

// Returns 1 to host, 2 to join, 3 when our own message came back, and 0 when there is no open
// port, the player cancels, time runs out or some other message arrives. It listens first, then
// announces itself, then waits for the announcement to be taken.
int Test_Null_Modem() {
    if (NullModem.Line == nullptr || NullModem.SerialPort == nullptr) return 0;
    Use_Modem_Boxes(NullModem);
    // A modem on the line hangs up and stays quiet.
    HANDLE const port = NullModem.Line->Port;
    SetCommBreak(port);
    NullModem.SerialPort->Write_To_Serial_Port("ATH\r", 4);
    for (CDTimerClass<SystemTimerClass> wait(120); wait.Value() > 0;) Sleep(16);
    ClearCommBreak(port);
    EscapeCommFunction(port, CLRDTR);

    ConnectNote theirs;
    int const listen = TickCount;
    while (int(TickCount) - listen < 80) {
        Service_Pass();
        int const got = Read_Connect(theirs);
        if (got == 1) {
            // A partner that has already announced itself is the host, so nothing is announced
            // from here. The extra servicing gives the link time to finish its traffic before the
            // caller moves on.
            Service_For(30);
            return 2;
        }
    }

    ConnectNote ours;
    ours.Seed = unsigned(int(TickCount));
    ours.ID = Cable_Test_Tie_Break();
    Send_Connect(ours.Seed, ours.ID, true);
    int const announced = TickCount;
    while (int(TickCount) - announced < 80) {
        Service_Pass();
        if (Read_Connect(theirs) != 1) continue;
        Service_For(30);
        int const verdict = Compare(theirs, ours);
        if (verdict != 1) return verdict;
        // Ours is the larger, but the partner may not have received it yet, so the wait below
        // decides.
        break;
    }

    // Serves as the box's cancel flag: it starts false, and a true value ends the wait.
    NullModem.ModemDialogIsOpen = false;
    void* box = NullModem.Prompts.Show_Box("TXT_WAITING_CONNECT", &NullModem.ModemDialogIsOpen);
    if (box == nullptr) return 0;
    int result = 0;
    int const waiting = TickCount;
    while (int(TickCount) - waiting < 3600) {
        if (Pump() || NullModem.ModemDialogIsOpen) break;
        Service_Pass();
        // While our announcement is still in the send queue nothing is decided. Once the queue is
        // empty and no message waits, the partner has taken it and this side hosts.
        if (NullModem.Num_Send() != 0) continue;
        int const got = Read_Connect(theirs);
        if (got == 0) {
            result = 1;
            break;
        }
        if (got == 2) break;
        Service_For(30);
        int const verdict = Compare(theirs, ours);
        if (verdict != 1) {
            result = verdict;
            break;
        }
    }
    NullModem.Prompts.End_Box(box);
    NullModem.ModemDialogIsOpen = false;
    return result;
}

bool Reconnect_Null_Modem() {
    Use_Modem_Boxes(NullModem);
    NullModem.ModemDialogIsOpen = false;
    void* box = NullModem.Prompts.Show_Box("TXT_NULL_CONNERR_CHECK_CABLES", &NullModem.ModemDialogIsOpen);
    if (box == nullptr) return false;
    // The player's colour serves as the id, so the two players need different colours: a message
    // with our own colour is taken for an echo and ends the attempt.
    unsigned char const own = (unsigned char)Session.ColorIdx;
    int start = TickCount;
    int last_send = start;
    bool result = false;
    for (;;) {
        if (Pump() || NullModem.ModemDialogIsOpen) break;
        Service_Pass();
        // Repeated about every 30 ticks without asking for an acknowledgement, since the partner
        // may not be listening yet and a lost one is soon replaced.
        if (int(TickCount) - last_send > 30) {
            Send_Connect(0, own, false);
            last_send = TickCount;
        }
        ConnectNote theirs;
        if (Read_Connect(theirs) == 1) {
            start = TickCount;
            if (theirs.ID == own) {
                Tell_Player("TXT_SYSTEM_NOT_RESPONDING");
                break;
            }
            // The partner may still be waiting for a first message, so one goes out with
            // acknowledgement and gets 60 ticks of service before the box closes.
            Send_Connect(0, own, true);
            Service_For(60);
            result = true;
            break;
        }
        if (int(TickCount) - start >= 900) break;
    }
    NullModem.Prompts.End_Box(box);
    NullModem.ModemDialogIsOpen = false;
    return result;
}

// Ids 0 and 1 are the cable game, 2 the dialling side, 3 the answering side. If the carrier is
// still up, a hand-shake is enough; otherwise each side repeats its part of the call. Other ids
// fail.
bool Reconnect_Modem() {
    switch (Session.SerialPlayerID) {
    case 0:
    case 1:
        return Reconnect_Null_Modem();
    case 2:
        if (NullModem.Get_Modem_Status() & 0x80u) return Reconnect_Null_Modem();
        return Dial_Modem(DialSettings, true);
    case 3:
        if (NullModem.Get_Modem_Status() & 0x80u) return Reconnect_Null_Modem();
        return Answer_Modem(DialSettings, true);
    default:
        return false;
    }
}

// Error 0 announces that the player left and 1 that the connection was lost. With -1 the
// connection itself is deleted and no such notice is shown. In all three cases the player is
// removed and the house goes to the computer. A bad index or a house that is not human is ignored.
void Destroy_Null_Connection(int house_index, int error) {
    if (Session.NumPlayers == 1) return;
    HouseClass* const house =
        house_index >= 0 && house_index < Houses.Count() ? Houses[house_index] : nullptr;
    if (house == nullptr || !house->IsHuman) return;
    if (error == -1) NullModem.Delete_Connection();
    char const* const label = error == 0 ? "TXT_LEFT_GAME" : error == 1 ? "TXT_CONNECTION_LOST" : nullptr;
    if (label != nullptr) {
        static WCHAR notice[256];
        Format_One_String(notice, 256, Label_Text(label), house->UINameText);
        Post_Notice(notice, house->ColorScheme);
    }
    for (int i = 0; i < Session.Players.Count(); i++) {
        NodeNameType* const player = Session.Players[i];
        if (player == nullptr || !Same_Name_Folded(player->Name, house->UINameText)) continue;
        // The list holds owning pointers, so the entry is taken out before the node is freed. The
        // loop then stops, because the later indices have shifted.
        Session.Players.Delete_Index(i);
        delete player;
        break;
    }
    house->AI_Takeover();
    Session.NumPlayers--;
    if (Session.NumPlayers == 1) Post_Notice(Label_Text("TXT_JUST_YOU_AND_ME"), house->ColorScheme);
}

// Hanging up needs the port, so it comes before the shutdown. It is skipped for a cable game,
// which has no call to drop, and when bit 2 of `RecordingFlag` is set.
void Shutdown_Modem() {
    if (Session.Type == GAME_MODEM && (Session.RecordingFlag & 2) == 0) NullModem.Hangup_Modem();
    NullModem.Shutdown();
}

void Modem_Signoff() {
    if ((Session.RecordingFlag & 2) != 0) return;
    EventClass exit;
    // The whole event is sent as raw bytes, so it is zeroed first to keep stray memory contents
    // off the line.
    std::memset(static_cast<void*>(&exit), 0, sizeof exit);
    exit.Type = EVENT_EXIT;
    // Sent twice without acknowledgement, so one lost copy does no harm and the exit never waits
    // for a reply. The 30 ticks of service afterwards let both go out before the caller closes the
    // port.
    NullModem.Send_Message(&exit, int(sizeof exit), 0);
    NullModem.Send_Message(&exit, int(sizeof exit), 0);
    Service_For(30);
}
