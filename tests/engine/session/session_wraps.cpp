// The lock-step suites' view of the calls the event lists make into later parts: each is recorded
// in place of its effect.
#include <windows.h>

#include <cstdio>

#include "files/gamefiles.h"
#include "foundation/filesource.h"
#include "foundation/strtable.h"
#include "session/event.h"
#include "tests/engine/session/session_calls.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/string_file.h"

SessionCalls Seen;

void SessionCalls::Reset() {
    *this = SessionCalls{};
}

void Load_Labels(tv2test::GameTree const& tree) {
    std::vector<unsigned char> const bytes =
        tv2test::simple_csf({"TXT_OUT_OF_SYNC", "TXT_QUEUE_FULL"}).bytes();
    tree.data_file("game.csf", std::string(bytes.begin(), bytes.end()));
    FoundationFiles = &GameFiles;
    StringTable::LoadFile("game.str");
}

void Unload_Labels() {
    StringTable::Unload();
    FoundationFiles = nullptr;
}

extern "C" {

int __real__Z10Print_CRCsP10EventClass(EventClass* event);
int __real__Z15Write_Sync_FileiP10EventClass(int slot, EventClass* event);
void __real__Z18Capture_Sync_Stateij(int slot, unsigned value);

void __wrap__ZN10EventClass7ExecuteEv(EventClass* event) {
    int first = 0;
    static_assert(sizeof first <= sizeof event->EventData.Raw, "a payload word");
    __builtin_memcpy(&first, event->EventData.Raw, sizeof first);
    Seen.Executed.push_back({event->Type, first});
}

// The report says so on standard error too, for the suites that only see the program's end.
int __wrap__Z10Print_CRCsP10EventClass(EventClass* event) {
    if (Seen.RealSync) return __real__Z10Print_CRCsP10EventClass(event);
    Seen.CrcReports++;
    std::fprintf(stderr, "crc report\n");
    return 0;
}

int __wrap__Z15Write_Sync_FileiP10EventClass(int slot, EventClass* event) {
    if (Seen.RealSync) return __real__Z15Write_Sync_FileiP10EventClass(slot, event);
    Seen.SyncFiles.push_back(slot);
    std::fprintf(stderr, "sync file %d\n", slot);
    return 0;
}

void __wrap__Z18Capture_Sync_Stateij(int slot, unsigned value) {
    if (Seen.RealSync) return __real__Z18Capture_Sync_Stateij(slot, value);
    Seen.Captures.push_back({slot, value});
}

void __wrap__Z24Spread_Units_Around_Cellii(int start, int count) {
    Seen.Spreads.push_back({start, count});
}

bool __wrap__ZN12SessionClass11Am_I_MasterEv(void*) {
    return Seen.Master;
}

int __wrap__ZN12BKMessageBox7ProcessEPKDsS1_S1_S1_b(WCHAR const* message, WCHAR const*, WCHAR const*,
                                                    WCHAR const*, bool) {
    std::string text;
    for (; message != nullptr && *message != 0; message++) text += char(*message);
    Seen.Messages.push_back(text);
    return 0;
}

} // extern "C"
