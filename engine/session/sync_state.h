// The per-frame capture of the synchronised state, a ring of 256 records by frame AND 255 that the
// per-slot synchronisation dumps print, and the words both dumps and the frame CRC take from an
// object: its packed position, its eight-bit facings and its targets.
#pragma once

#include <cstdint>

#include "foundation/defines.h"

class AbstractClass;
class FacingClass;
class ObjectClass;

struct SyncHouseEntry {
    // Not terminated when the name fills the field.
    char Name[20];
    unsigned char IsHuman;
    char Color[32];
    // -1 for an entry that stands for no house.
    int HouseIndex;
    char HouseType[32];
};

struct SyncObjectEntry {
    unsigned Position;
    int TypeNumber;
    char TypeID[24];
    signed char Owner;
    int TargetNumber;
    char TargetKind[24];
    int NavNumber;
    char NavKind[24];
    int SpeedAccum;
    short TrackNumber;
    short TrackIndex;
    unsigned char Facing;
    unsigned char TurretFacing;
    unsigned char Mission;
    signed char Speed;
};

struct SyncLayerEntry {
    unsigned Position;
    int TypeNumber;
    char TypeID[24];
    signed char Owner;
    short Kind;
};

// What the buffer sizing counts for each record; the records themselves are smaller here.
enum : unsigned {
    SYNC_OBJECT_BYTES = 104,
    SYNC_LAYER_BYTES = 40,
    SYNC_FIRST_CAPACITY = 131072,
    SYNC_SLACK = 1024,
    SYNC_GROWTH = 65536,
    // A frame's records never take more: a scenario with more objects has its capture cut there.
    SYNC_LIMIT = 16u * 1024 * 1024,
};

// The largest buffer a record grows to; SYNC_LIMIT but where a test lowers it.
extern unsigned SyncBufferLimit;
static_assert(sizeof(SyncObjectEntry) <= SYNC_OBJECT_BYTES && sizeof(SyncLayerEntry) <= SYNC_LAYER_BYTES,
              "a record fits the room the sizing gives it");

class SyncState {
public:
    enum { HOUSES = 8, LAYERS = 5 };

    SyncState();
    ~SyncState();
    SyncState(SyncState const&) = delete;
    SyncState& operator=(SyncState const&) = delete;

    // Makes room for `needed` bytes of records with the slack kept free, never beyond
    // SyncBufferLimit; true when it grew.
    bool Reserve(unsigned needed);

    unsigned RandomValue;
    int Frame;
    SyncHouseEntry Houses[HOUSES];
    int ObjectCount;
    int InfantryCount;
    int UnitCount;
    int AircraftCount;
    int BuildingCount;
    SyncObjectEntry* Objects;
    int LayerCounts[LAYERS];
    SyncLayerEntry* LayerStarts[LAYERS];
    int LogicCount;
    SyncLayerEntry* LogicStart;
    unsigned char* Buffer;
    unsigned BufferCapacity;
};

extern SyncState SyncStates[256];

// The capture of ring record `slot`, with the value drawn for it; the caller draws it.
void Capture_Sync_State(int slot, unsigned value);
// The bytes a capture of the present lists asks for.
unsigned Sync_State_Needed();

// X / 10 + (Y / 10) * 65536 of the stored position.
unsigned Sync_Packed_Position(ObjectClass const* object);
// A 16-bit facing's eight-bit form.
unsigned Sync_Facing8(FacingClass const& facing);
// A target's number: a techno's heap number, a cell's X and Y, 0 for anything else.
int Sync_Target_Number(AbstractClass const* target);
// Copies at most `size - 1` characters and terminates.
void Sync_Copy(char* to, char const* from, int size);
