// The session's set-up once per run, the loading progress the players show each other, and the
// fixed alliances of an internet game's clans.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "foundation/defines.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "frontend/loadprog.h"
#include "frontend/msgloop.h"
#include "frontend/shell.h"
#include "game/scenario.h"
#include "game/vanquel.h"
#include "houses/house.h"
#include "input/keyboard.h"
#include "net/ipx.h"
#include "net/nullmgr.h"
#include "session/queue.h"
#include "session/session.h"

#if !TV2_EDITION_QM
// The port's installation id, which the base edition's machine id takes in.
extern "C" uint32_t tv2port_install_id();
#endif

// Gives the run its id, reports loading progress on screen and to the other players, and turns two
// lists of names into alliances. Update_Progress moves the local bar first, then sends what the
// bar shows by serial line or network and waits a limited time for the send queue to shrink.
// Init_Fixed_Alliances looks the names up among the human houses, so the houses and both lists
// must be filled before it is called.
extern "C" bool tv2port_screenshot(const char* path) __attribute__((weak));

namespace {

// For looking at the loading screen from outside: TV2_NATIVE_LOADING_SHOT names a picture file in
// the write folder, taken once, at the first report after the screen's picture was composed, so
// that the shot is anchored on the load's own step rather than on time.
void Shoot_Loading_Screen(int percent) {
    static bool taken = false;
    char const* const path = std::getenv("TV2_NATIVE_LOADING_SHOT");
    // The function is a weak symbol and its address is null when the program links none, so it has
    // to be tested before the call.
    if (taken || path == nullptr || *path == '\0' || tv2port_screenshot == nullptr) return;
    if (LoadProgressMgr::Instance == nullptr || LoadProgressMgr::Instance->Get_Surface() == nullptr) return;
    // Set before the attempt, so a shot that fails is not tried again at the next report.
    taken = true;
    bool const written = tv2port_screenshot(path);
    std::fprintf(stderr, "session: the loading screen at progress %d %s %s\n", percent,
                 written ? "shot into" : "could not be shot into", path);
}

} // namespace

char Squad1Names[SQUAD_NAMES_LENGTH] = {};
char Squad2Names[SQUAD_NAMES_LENGTH] = {};
// Makes Update_Progress show half of each value: 75 becomes 37, as the division drops the
// remainder.
bool ProgressHalved = false;

namespace {

// PROGRESS_WAIT limits the waiting loops and QUEUE_LIMIT is the number of unsent messages that
// ends them early.
enum {
    PROGRESS_WAIT = 240,
    QUEUE_LIMIT = 5,
    SERIAL_MESSAGE_SIZE = 250,
    SERIAL_PROGRESS = 108,
    PROGRESS_PACKET_SIZE = 51,
    GLOBAL_PROGRESS = 15,
};

// The human houses whose player carries one of the comma-separated names, in house order.
// The first list ends at its first empty name; the second skips empty names.
std::vector<HouseClass*> Squad(char const* names, bool stop_at_empty) {
    // "A,,B" gives the houses of A when stopping at an empty name, and those of A and B otherwise.
    // Names are not trimmed, so a space after a comma belongs to the name.
    std::vector<HouseClass*> houses;
    std::string const text(names);
    size_t start = 0;
    // The equal case handles a trailing comma: "A," leaves start at 2, the text's size, which
    // yields one empty name and then ends the loop.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        std::string const token = text.substr(start, end - start);
        start = end + 1;
        if (token.empty()) {
            if (stop_at_empty) break;
            continue;
        }
        for (int i = 0; i < Houses.Count(); ++i) {
            HouseClass* const house = Houses[i];
            if (house == nullptr || !house->IsHuman) continue;
            char name[HouseClass::NAME_LENGTH + 1];
            int k = 0;
            for (; k < HouseClass::NAME_LENGTH && house->UINameText[k] != 0; ++k)
                name[k] = house->UINameText[k] < 0x100 ? char(house->UINameText[k]) : '?';
            name[k] = '\0';
            if (strcasecmp(name, token.c_str()) == 0) houses.push_back(house);
        }
    }
    return houses;
}

void Ally_Within(std::vector<HouseClass*> const& squad) {
    // The loops below visit each pair in both directions, which makes the alliance mutual. The ID
    // test keeps a house that is listed twice from allying with itself.
    if (squad.size() < 2) return;
    for (HouseClass* house : squad)
        for (HouseClass* other : squad)
            if (other->ID != house->ID) house->Make_Ally(other, false);
}

} // namespace

void SessionClass::One_Time() {
    Read_Scenario_Descriptions();
    UniqueID = Compute_Unique_ID();
#if !TV2_EDITION_QM
    std::fprintf(stderr, "session: Session one time init. UniqueID is %08x\n", UniqueID);
#endif
}

// The tick count and free disk space make the id vary between runs. Add_CRC rotates as it adds, so
// the order of the terms matters too.
unsigned SessionClass::Compute_Unique_ID() {
    unsigned id = unsigned(GetTickCount());
    Add_CRC(&id, Disk_Space_Available());
    char const* const path = std::getenv("PATH");
    // The cast keeps a byte such as 0xE9 at 233; sign extension would add 0xFFFFFFE9 instead.
    if (path != nullptr)
        for (char const* p = path; *p != '\0'; ++p) Add_CRC(&id, unsigned((unsigned char)*p));
#if !TV2_EDITION_QM
    Add_CRC(&id, tv2port_install_id());
#endif
    return id;
}

// Every step is logged: the loading's order is read from the log.
void SessionClass::Update_Progress(int percent) {
    std::fprintf(stderr, "session: progress %d\n", percent);
    if (Debug_Map) return;
    int const value = ProgressHalved ? percent / 2 : percent;
    // The bar only moves forward: a value at or below the one shown changes nothing. The stored
    // progress is a fraction, hence the factor of 100.
    if (Progress.Get_Current_Progress(0) * 100.0 < double(value))
        Progress.Set_Progress_Percent(0, value, Point2D{-1, -1});
    Shoot_Loading_Screen(percent);
    if (Players.Count() <= 1) return;

    CDTimerClass<SystemTimerClass> countdown(PROGRESS_WAIT);
    // Read back from the bar, so the others receive the halved and never decreasing value, not the
    // caller's percent.
    int const shown = int(Progress.Get_Current_Progress(0) * 100.0);
    if (Type == GAME_MODEM || Type == GAME_NULL_MODEM) {
        unsigned char message[SERIAL_MESSAGE_SIZE] = {};
        int const command = SERIAL_PROGRESS;
        std::memcpy(message, &command, sizeof command);
        // The message holds the command at byte 0, the sender at 24 and the progress at 25 to 28;
        // the rest stays zero.
        message[24] = (unsigned char)SerialPlayerID;
        std::memcpy(message + 25, &shown, sizeof shown);
        NullModem.Send_Message(message, SERIAL_MESSAGE_SIZE, 0);
        NullModem.Service();
        // Service has to run inside the loop for the queue to drain, and the countdown keeps a
        // dead line from holding up the load.
        while (NullModem.Num_Send() > QUEUE_LIMIT && countdown.Value() > 0) {
            Sleep(20);
            if (Keyboard != nullptr) Keyboard->Check();
            NullModem.Service();
        }
    } else if (Type == GAME_IPX || Type == GAME_INTERNET) {
        unsigned char packet[PROGRESS_PACKET_SIZE] = {};
        int const command = GLOBAL_PROGRESS;
        std::memcpy(packet, &command, sizeof command);
        std::memcpy(packet + 4, Handle, sizeof Handle - 1);
        // Progress takes bytes 47 to 50, which ends the 51-byte packet. The handle copied to byte
        // 4 must therefore stay within 43 bytes.
        std::memcpy(packet + 47, &shown, sizeof shown);
        // Steps on the way go out as one general message, since a later one replaces them. The
        // final report is sent to each remote player by name; the limit just under 1 allows for
        // rounding in the fraction.
        if (Progress.Get_Current_Progress(0) < 0.9995) {
            Ipx.Send_Global_Message(packet, PROGRESS_PACKET_SIZE, false, nullptr);
        } else {
#if !TV2_EDITION_QM
            std::fprintf(stderr, "session: Sending guarenteed progress message to all players\n");
#endif
            for (int i = 1; i < Players.Count(); ++i) {
                if (Players[i] == nullptr) continue;
                char name[NodeNameType::NAME_LENGTH + 2];
                int k = 0;
                for (; k < NodeNameType::NAME_LENGTH && Players[i]->Name[k] != 0; ++k)
                    name[k] = Players[i]->Name[k] < 0x100 ? char(Players[i]->Name[k]) : '?';
                name[k] = '\0';
                Ipx.Send_Global_Message_To_Name(packet, PROGRESS_PACKET_SIZE, true, name);
            }
        }
        Call_Back();
        while (Ipx.Global_Num_Send() > QUEUE_LIMIT && countdown.Value() > 0) {
            Sleep(20);
            Windows_Message_Handler();
            Call_Back();
        }
    }
    Call_Back();
}

void SessionClass::Init_Fixed_Alliances() {
    // Cleared first, so every early return leaves the session without fixed alliances.
    FixedAlliances = 0;
    if (Type != GAME_INTERNET) return;
    if (Scen != nullptr) Scen->Special.IsFixedAlliance = 0;
#if !TV2_EDITION_QM
    std::fprintf(stderr, "session: Squad 1 = %s\n", Squad1Names);
    std::fprintf(stderr, "session: Squad 2 = %s\n", Squad2Names);
#endif
    // Both lists must have text. After that the flags are set even if no name matches a house.
    if (Squad1Names[0] == '\0' || Squad2Names[0] == '\0') return;
    Ally_Within(Squad(Squad1Names, true));
    Ally_Within(Squad(Squad2Names, false));
    FixedAlliances = 1;
    if (Scen != nullptr) Scen->Special.IsFixedAlliance = 1;
}
