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

enum {
    SERIAL_MESSAGE_BYTES = 250,
    SERIAL_CONNECT = 100,
    ID_AT = 24,
    SEED_AT = 146,
    RECEIVE_BYTES = 512,
};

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

void Service_For(int ticks) {
    int const start = TickCount;
    while (int(TickCount) - start < ticks) Service_Pass();
}

bool Pump() {
    return NullModem.Prompts.Pump != nullptr && NullModem.Prompts.Pump();
}

// 2 the partner hosts, 3 our own message came back, 1 ours is the larger (go on).
int Compare(ConnectNote const& theirs, ConnectNote const& ours) {
    if (theirs.Seed > ours.Seed) return 2;
    if (theirs.Seed == ours.Seed && theirs.ID > ours.ID) return 2;
    if (theirs.Seed == ours.Seed && theirs.ID == ours.ID) return 3;
    return 1;
}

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
    int const life = Rule != nullptr ? int(Rule->MessageDelay * 900.0) : 0;
    Session.Messages.Add_Message(nullptr, 0, text, color, 0x4046, life, false);
    Map.Flag_To_Redraw(false);
}

bool Same_Name_Folded(WCHAR const* a, WCHAR const* b) {
    auto fold = [](WCHAR c) { return c >= 'a' && c <= 'z' ? WCHAR(c - 'a' + 'A') : c; };
    for (; *a != 0 && *b != 0; ++a, ++b)
        if (fold(*a) != fold(*b)) return false;
    return *a == *b;
}

} // namespace

void Use_Modem_Boxes(NullModemClass& manager) {
    ModemPromptsType& prompts = manager.Prompts;
    if (prompts.Show_Box == nullptr) prompts.Show_Box = Show_Box;
    if (prompts.Set_Box_Text == nullptr) prompts.Set_Box_Text = Set_Box_Text;
    if (prompts.End_Box == nullptr) prompts.End_Box = End_Box;
    if (prompts.Ask_Cancel == nullptr) prompts.Ask_Cancel = Ask_Cancel;
    if (prompts.Tell == nullptr) prompts.Tell = Tell;
    if (prompts.Pump == nullptr) prompts.Pump = Game_Pump;
}

unsigned char Cable_Test_Tie_Break() {
    // Two machines started together share the clock's reading but hardly the process id too.
    Random2Class draw(unsigned(GetTickCount()) * 2654435761u ^ unsigned(getpid()));
    return (unsigned char)draw(0, 255);
}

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
        break;
    }

    NullModem.ModemDialogIsOpen = false;
    void* box = NullModem.Prompts.Show_Box("TXT_WAITING_CONNECT", &NullModem.ModemDialogIsOpen);
    if (box == nullptr) return 0;
    int result = 0;
    int const waiting = TickCount;
    while (int(TickCount) - waiting < 3600) {
        if (Pump() || NullModem.ModemDialogIsOpen) break;
        Service_Pass();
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
    unsigned char const own = (unsigned char)Session.ColorIdx;
    int start = TickCount;
    int last_send = start;
    bool result = false;
    for (;;) {
        if (Pump() || NullModem.ModemDialogIsOpen) break;
        Service_Pass();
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

bool Reconnect_Modem() {
    switch (Session.SerialPlayerID) {
    case 0:
    case 1:
        return Reconnect_Null_Modem();
    case 2:
    case 3:
        if (NullModem.Get_Modem_Status() & 0x80u) return Reconnect_Null_Modem();
        Debug_Line("Reconnect_Modem: no carrier, and redialling is not carried\n");
        return false;
    default:
        return false;
    }
}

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
        Session.Players.Delete_Index(i);
        delete player;
        break;
    }
    house->AI_Takeover();
    Session.NumPlayers--;
    if (Session.NumPlayers == 1) Post_Notice(Label_Text("TXT_JUST_YOU_AND_ME"), house->ColorScheme);
}

void Shutdown_Modem() {
    if (Session.Type == GAME_MODEM && (Session.RecordingFlag & 2) == 0) NullModem.Hangup_Modem();
    NullModem.Shutdown();
}

void Modem_Signoff() {
    if ((Session.RecordingFlag & 2) != 0) return;
    EventClass exit;
    std::memset(static_cast<void*>(&exit), 0, sizeof exit);
    exit.Type = EVENT_EXIT;
    NullModem.Send_Message(&exit, int(sizeof exit), 0);
    NullModem.Send_Message(&exit, int(sizeof exit), 0);
    Service_For(30);
}
