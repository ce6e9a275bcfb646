// The game options record as saved games carry it: a fixed little-endian layout of its own,
// whatever the members' order in memory.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/ini.h"
#include "lobby/lobby.h"
#include "originalsave.h"
#include "rules/rules.h"
#include "session/session.h"
#include "winerror.h"

namespace {

#if TV2_EDITION_QM
// Two more slot tables of 32 bytes each stand at 140 and 172 here, so the flags move from 140 to
// 204 and the record grows from 236 to 300 bytes. The 90 bytes from 210 on hold at most 45
// two-byte characters.
constexpr uint32_t RECORD_SIZE = 300;
constexpr int FLAGS_AT = 204;
constexpr int DESCRIPTION_AT = 210;
#else
constexpr uint32_t RECORD_SIZE = 236;
constexpr int FLAGS_AT = 140;
constexpr int DESCRIPTION_AT = 146;
#endif

// Stores the low byte first by shifts, so the machine's own byte order does not matter: 300
// becomes 2C 01 00 00. The cast to unsigned keeps a negative value's bits, so -1 becomes FF FF FF
// FF.
void Put(unsigned char* record, int at, int32_t value) {
    for (int i = 0; i < 4; i++) record[at + i] = static_cast<unsigned char>(uint32_t(value) >> (8 * i));
}

int32_t Get(unsigned char const* record, int at) {
    uint32_t value = 0;
    // Each byte is widened to unsigned before the shift; as a plain int, a top byte of 0x80 or
    // more moved up by 24 would reach the sign bit.
    for (int i = 0; i < 4; i++) value |= uint32_t(record[at + i]) << (8 * i);
    return int32_t(value);
}

// The array's length is part of the parameter's type, so a table of another length does not
// compile. The tables stand 32 bytes apart, which leaves room for eight slots.
void Put_Slots(unsigned char* record, int at, int const (&slots)[GameOptionsType::AI_SLOTS]) {
    for (int i = 0; i < GameOptionsType::AI_SLOTS; i++) Put(record, at + 4 * i, slots[i]);
}

void Get_Slots(unsigned char const* record, int at, int (&slots)[GameOptionsType::AI_SLOTS]) {
    for (int i = 0; i < GameOptionsType::AI_SLOTS; i++) slots[i] = Get(record, at + 4 * i);
}

} // namespace

// Writes the record's size, then the record; false at the first failed write, which may leave the
// size alone in the stream.
bool GameOptionsType::Save(IStream* stream) const {
    if (stream == nullptr) return false;
    uint32_t const size = RECORD_SIZE;
    if (FAILED(tv2port::typed_write(stream, &size, sizeof size, nullptr))) return false;
    // Zeroed because the layout has gaps, such as bytes 9 to 11 after Bases, and these are written
    // too.
    unsigned char record[RECORD_SIZE] = {};
    Put(record, 0, GameModeID);
    Put(record, 4, ScenarioIndex);
    record[8] = Bases;
    Put(record, 12, Credits);
    record[16] = BridgeDestruction;
    record[17] = Crates;
    record[18] = ShortGame;
    record[19] = SuperWeapons;
    record[20] = BuildOffAlly;
    Put(record, 24, GameSpeed);
    record[28] = MultiEngineer;
    record[29] = Ghosts;
    Put(record, 32, UnitCount);
    Put(record, 36, AIPlayers);
    Put(record, 40, AIDifficulty);
    Put_Slots(record, 44, AIDifficulties);
    Put_Slots(record, 76, AICountries);
    Put_Slots(record, 108, AIColors);
#if TV2_EDITION_QM
    Put_Slots(record, 140, AIStartLocations);
    Put_Slots(record, 172, AITeams);
#endif
    record[FLAGS_AT] = AlliesAllowed;
    record[FLAGS_AT + 1] = HarvesterTruce;
    record[FLAGS_AT + 2] = CaptureTheFlag;
    record[FLAGS_AT + 3] = FogOfWar;
    record[FLAGS_AT + 4] = MCVRedeploys;
    for (int i = 0; i < DESCRIPTION_LENGTH; i++) {
        record[DESCRIPTION_AT + 2 * i] = static_cast<unsigned char>(ScenarioDescription[i]);
        record[DESCRIPTION_AT + 2 * i + 1] = static_cast<unsigned char>(ScenarioDescription[i] >> 8);
    }
    return SUCCEEDED(tv2port::typed_write(stream, record, sizeof record, nullptr));
}

// The members change only after the size and the whole record have been read, so a failed load
// leaves the options as they were.
bool GameOptionsType::Load(IStream* stream) {
    if (stream == nullptr) return false;
    uint32_t size = 0;
    ULONG got = 0;
    if (FAILED(tv2port::typed_read(stream, &size, sizeof size, &got)) || got != sizeof size) return false;
    // This also refuses the other edition's record, since 236 and 300 never match.
    if (size != RECORD_SIZE) return false;
    unsigned char record[RECORD_SIZE];
    got = 0;
    if (FAILED(tv2port::typed_read(stream, record, sizeof record, &got)) || got != sizeof record)
        return false;
    GameModeID = Get(record, 0);
    Bases = record[8] != 0;
    Credits = Get(record, 12);
    BridgeDestruction = record[16] != 0;
    Crates = record[17] != 0;
    ShortGame = record[18] != 0;
    SuperWeapons = record[19] != 0;
    BuildOffAlly = record[20] != 0;
    GameSpeed = Get(record, 24);
    MultiEngineer = record[28] != 0;
    Ghosts = record[29] != 0;
    UnitCount = Get(record, 32);
    AIPlayers = Get(record, 36);
    AIDifficulty = Get(record, 40);
    Get_Slots(record, 44, AIDifficulties);
    Get_Slots(record, 76, AICountries);
    Get_Slots(record, 108, AIColors);
#if TV2_EDITION_QM
    Get_Slots(record, 140, AIStartLocations);
    Get_Slots(record, 172, AITeams);
#endif
    AlliesAllowed = record[FLAGS_AT] != 0;
    HarvesterTruce = record[FLAGS_AT + 1] != 0;
    CaptureTheFlag = record[FLAGS_AT + 2] != 0;
    FogOfWar = record[FLAGS_AT + 3] != 0;
    MCVRedeploys = record[FLAGS_AT + 4] != 0;
    for (int i = 0; i < DESCRIPTION_LENGTH; i++) {
        ScenarioDescription[i] =
            WCHAR(record[DESCRIPTION_AT + 2 * i] | (unsigned(record[DESCRIPTION_AT + 2 * i + 1]) << 8));
    }
    // The text ends within its array.
    ScenarioDescription[DESCRIPTION_LENGTH - 1] = 0;
    // The map list of the saving run is not this run's.
    ScenarioIndex = -1;
    return true;
}

