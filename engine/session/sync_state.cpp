// The ring of per-frame captures: houses, every soldier, vehicle, aircraft and building, and the
// objects of the five display layers and of the logic layer, kept for the per-slot dumps.
#include "session/sync_state.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "buildings/building.h"
#include "display/display.h"
#include "foundation/facing.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "game/logic.h"
#include "graphics/scheme.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "locomotion/loco.h"
#include "map/cell.h"
#include "objects/objtype.h"
#include "session/session.h"
#include "techno/foot.h"
#include "units/aircraft.h"
#include "units/infantry.h"
#include "units/unit.h"
#if !TV2_EDITION_QM
#include "winport/native/debug_output.h"
#endif

// Each slot is reused as the ring comes round and keeps its own buffer between captures, so a
// later frame overwrites the records of an earlier one in the same slot.
SyncState SyncStates[256];
unsigned SyncBufferLimit = SYNC_LIMIT;

// No memory is taken here: BufferCapacity already holds the size that the first Reserve will
// allocate, while Buffer stays null until then.
SyncState::SyncState()
    : RandomValue(0), Frame(0), Houses{}, ObjectCount(0), InfantryCount(0), UnitCount(0), AircraftCount(0),
      BuildingCount(0), Objects(nullptr), LayerCounts{}, LayerStarts{}, LogicCount(0), LogicStart(nullptr),
      Buffer(nullptr), BufferCapacity(SYNC_FIRST_CAPACITY) {}

// Buffer is the only owned block; Objects, LayerStarts and LogicStart point into it and must not
// be freed.
SyncState::~SyncState() {
    delete[] Buffer;
}

// The result says whether the capacity was raised, not whether memory was obtained, so callers
// must still test Buffer for null. Growing drops the old records instead of copying them. After a
// failed allocation the capacity stands and the next call tries again.
bool SyncState::Reserve(unsigned needed) {
    bool grew = false;
    // The sum is made in 64 bits so that a large request cannot wrap. At the limit the buffer
    // stops growing, and a capture that needs more is cut short.
    if (static_cast<unsigned long long>(needed) + SYNC_SLACK > BufferCapacity &&
        BufferCapacity < SyncBufferLimit) {
        delete[] Buffer;
        Buffer = nullptr;
        // Rounds up to a whole number of growth steps: were the step 100 and the sum 250, (250 +
        // 99) / 100 * 100 would give 300.
        unsigned long long const wanted =
            (static_cast<unsigned long long>(needed) + SYNC_SLACK + SYNC_GROWTH - 1) / SYNC_GROWTH *
            SYNC_GROWTH;
        BufferCapacity = static_cast<unsigned>(wanted < SyncBufferLimit ? wanted : SyncBufferLimit);
        grew = true;
    }
    // Zeroed once, so that fields a kind does not write read as nothing rather than as garbage.
    if (Buffer == nullptr) Buffer = new (std::nothrow) unsigned char[BufferCapacity]();
    return grew;
}

// X goes in the low 16 bits and Y in the high 16, both in tenths: X 2560 and Y 1280 give 256 +
// (128 << 16). Differences below ten units can vanish, and X / 10 must stay within 0 to 65535 or
// it disturbs the Y half.
unsigned Sync_Packed_Position(ObjectClass const* object) {
    return unsigned(object->Location.X / 10) + (unsigned(object->Location.Y / 10) << 16);
}

// Rounds a 16-bit facing to the nearest of 256 steps: 16384 gives (128 + 1) / 2 = 64. The mask
// closes the circle, since 65535 rounds to 256 and must come out as 0.
unsigned Sync_Facing8(FacingClass const& facing) {
    return ((unsigned(facing.Current().Raw) / 128 + 1) / 2) & 0xFF;
}

// Zero is ambiguous: it can mean no target, another kind of object, heap ID 0 or cell 0,0. The
// kind text that Target_Fields stores beside it helps tell them apart.
int Sync_Target_Number(AbstractClass const* target) {
    if (target == nullptr) return 0;
    if (target->Is_Techno_Kind()) return target->Fetch_Heap_ID();
    if (target->Fetch_RTTI() == RTTI_CELL) {
        Cell const cell = static_cast<CellClass const*>(target)->CellID;
        // The 16-bit casts stop a negative X from spreading its sign bits over Y. Cell 10,2 gives
        // 10 + 131072 = 131082.
        return int((unsigned(uint16_t(cell.X))) | (unsigned(uint16_t(cell.Y)) << 16));
    }
    return 0;
}

// Unlike Name_Field, this always terminates when size is positive: "ABCDE" into 4 bytes becomes
// "ABC". Null text gives an empty string, and bytes after the terminator are left alone.
void Sync_Copy(char* to, char const* from, int size) {
    if (size <= 0) return;
    int i = 0;
    for (; from != nullptr && i < size - 1 && from[i] != '\0'; i++) to[i] = from[i];
    to[i] = '\0';
}

// Walks the same lists as the capture, so they must not change between the two. Null and skipped
// layer entries are counted too.
unsigned Sync_State_Needed() {
    unsigned layer_objects = unsigned(Logic.Count());
    for (LayerClass const& layer : DisplayClass::Layer) layer_objects += unsigned(layer.Count());
    unsigned const objects =
        unsigned(Infantry.Count() + Units.Count() + Aircraft.Count() + Buildings.Count());
    return SYNC_OBJECT_BYTES * objects + SYNC_LAYER_BYTES * layer_objects;
}

namespace {

// A name fills its field and is cut at its end, unterminated there as the dump reads it; the rest
// of the field is zero.
template <size_t N> void Name_Field(char (&field)[N], char const* text) {
    std::memset(field, 0, N);
    std::memcpy(field, text, strnlen(text, N));
}

void Capture_Houses(SyncState& state) {
    for (int i = 0; i < SyncState::HOUSES; i++) {
        SyncHouseEntry& entry = state.Houses[i];
        // Marks the entry as unused first. Past the last house the other fields keep their old
        // contents, so readers must check HouseIndex before using them.
        entry.HouseIndex = -1;
        if (i >= Houses.Count()) continue;
        HouseClass const* house = Houses[i];
        std::memset(entry.Name, 0, sizeof entry.Name);
        // There is no early exit, so if two players share a house the later one's name stays.
        for (int p = 0; p < Session.Players.Count(); p++) {
            NodeNameType const* player = Session.Players[p];
            if (player == nullptr || player->HouseIndex != i) continue;
            Name_Field(entry.Name, Wide_To_Narrow(player->Name));
        }
        char const* type = house != nullptr && house->Class != nullptr ? house->Class->ID_Name() : "";
        // Only a house without a player name gets here; types other than these two keep an empty
        // name.
        if (entry.Name[0] == '\0' && (strcasecmp(type, "Neutral") == 0 || strcasecmp(type, "Special") == 0))
            Name_Field(entry.Name, type);
        entry.IsHuman = house != nullptr && house->IsHuman;
        int const scheme = house != nullptr ? house->ColorScheme : -1;
        Sync_Copy(entry.Color,
                  scheme >= 0 && scheme < ColorSchemes.Count() && ColorSchemes[scheme] != nullptr
                      ? ColorSchemes[scheme]->Name
                      : "",
                  sizeof entry.Color);
        entry.HouseIndex = i;
        Sync_Copy(entry.HouseType, type, sizeof entry.HouseType);
    }
}

// The fixed 24 means every kind field passed in must hold at least 24 bytes.
void Target_Fields(AbstractClass const* target, int& number, char* kind) {
    number = Sync_Target_Number(target);
    Sync_Copy(kind, target != nullptr ? Name_From_RTTI(target->Fetch_RTTI()) : "", 24);
}

void Techno_Fields(SyncObjectEntry& entry, TechnoClass const* techno) {
    entry.Position = Sync_Packed_Position(techno);
    entry.Facing = static_cast<unsigned char>(Sync_Facing8(techno->PrimaryFacing));
    entry.Mission = static_cast<unsigned char>(techno->Get_Mission());
    ObjectTypeClass const* type = techno->Class_Of();
    entry.TypeNumber = type != nullptr ? type->Fetch_Heap_ID() : -1;
    Sync_Copy(entry.TypeID, type != nullptr ? type->ID_Name() : "", sizeof entry.TypeID);
    entry.Owner = static_cast<signed char>(techno->House != nullptr ? techno->House->ID : -1);
    Target_Fields(techno->Target, entry.TargetNumber, entry.TargetKind);
}

void Foot_Fields(SyncObjectEntry& entry, FootClass const* foot) {
    Techno_Fields(entry, foot);
    // Speed is stored in 1/256 steps, low byte only: 0.25 gives 64, and 0.5 gives 128, which reads
    // back as -128.
    entry.Speed = static_cast<signed char>(static_cast<unsigned char>(int(foot->Speed * 256.0) & 0xFF));
    Target_Fields(foot->Destination, entry.NavNumber, entry.NavKind);
}

// Returns the number of records written, which can be less than the layer's count. Skipped objects
// leave no gap, and cut is only ever set here, never cleared.
int Capture_Layer(DynamicVectorClass<ObjectClass*> const& layer, SyncLayerEntry* out,
                  unsigned char const* end, bool& cut) {
    int written = 0;
    for (int j = 0; j < layer.Count(); j++) {
        if (reinterpret_cast<unsigned char const*>(out + written + 1) > end) {
            cut = true;
            break;
        }
        ObjectClass const* object = layer[j];
        if (object == nullptr) continue;
        RTTIType const kind = object->Fetch_RTTI();
        if (kind == RTTI_ANIM && object->Fetch_ID() == -2) continue;
        SyncLayerEntry& entry = out[written++];
        entry.Position = Sync_Packed_Position(object);
        entry.Kind = static_cast<short>(kind);
        // Waves and lights are never asked for a type; they get number -1 and an empty ID.
        ObjectTypeClass const* type = kind == RTTI_WAVE || kind == RTTI_LIGHT ? nullptr : object->Class_Of();
        entry.TypeNumber = type != nullptr ? type->Fetch_Heap_ID() : -1;
        Sync_Copy(entry.TypeID, type != nullptr ? type->ID_Name() : "", sizeof entry.TypeID);
        HouseClass const* owner = object->Owner_HouseClass();
        entry.Owner = static_cast<signed char>(owner != nullptr ? owner->ID : -1);
    }
    return written;
}

} // namespace

void Capture_Sync_State(int slot, unsigned value) {
    SyncState& state = SyncStates[slot & 255];
    state.RandomValue = value;
    state.Frame = Frame;
    Capture_Houses(state);

    // This must come before any pointer into Buffer is taken, because growing frees the old block.
    if (state.Reserve(Sync_State_Needed())) {
#if !TV2_EDITION_QM
        DebugString("Adjusted allocation of log %d to %dKb\n", slot, int(state.BufferCapacity / 1024));
#endif
    }
    if (state.Buffer == nullptr) {
        // No memory for the records: the frame keeps its houses and no objects.
        state.ObjectCount = state.InfantryCount = state.UnitCount = state.AircraftCount =
            state.BuildingCount = 0;
        // The record pointers are not reset here, so readers must go by the counts before
        // following them.
        state.LogicCount = 0;
        for (int& count : state.LayerCounts) count = 0;
        return;
    }
    SyncObjectEntry* object = reinterpret_cast<SyncObjectEntry*>(state.Buffer);
    state.Objects = object;
    unsigned char const* const end = state.Buffer + state.BufferCapacity;
    bool cut = false;
    // Room for one more record; once one does not fit, nothing more is written.
    auto room = [&]() {
        if (!cut && reinterpret_cast<unsigned char const*>(object + 1) <= end) return true;
        cut = true;
        return false;
    };

    // Records of the four kinds lie back to back: with 3 infantry and 2 vehicles, aircraft begin
    // at Objects[5]. Each loop tests its list before room(), so a list that ends exactly at the
    // buffer's end does not count as cut.
    state.InfantryCount = 0;
    for (int i = 0; i < Infantry.Count() && room(); i++, state.InfantryCount++)
        Foot_Fields(*object++, Infantry[i]);
    state.UnitCount = 0;
    for (int i = 0; i < Units.Count() && room(); i++, state.UnitCount++) {
        UnitClass const* unit = Units[i];
        SyncObjectEntry& entry = *object++;
        Foot_Fields(entry, unit);
        // Only vehicle records get the turret and track fields.
        entry.TurretFacing = static_cast<unsigned char>(Sync_Facing8(unit->SecondaryFacing));
        // A missing locomotor goes the pointer-error way: every vehicle has one.
        entry.TrackNumber = static_cast<short>(unit->Locomotor->Get_Track_Number());
        entry.TrackIndex = static_cast<short>(unit->Locomotor->Get_Track_Index());
        entry.SpeedAccum = unit->Locomotor->Get_Speed_Accum();
    }
    state.AircraftCount = 0;
    for (int i = 0; i < Aircraft.Count() && room(); i++, state.AircraftCount++)
        Foot_Fields(*object++, Aircraft[i]);
    state.BuildingCount = 0;
    for (int i = 0; i < Buildings.Count() && room(); i++, state.BuildingCount++) {
        SyncObjectEntry& entry = *object++;
        Techno_Fields(entry, Buildings[i]);
        // Buildings skip Foot_Fields, so the destination is blanked by hand; a reused buffer may
        // hold another object's here.
        entry.NavNumber = 0;
        entry.NavKind[0] = '\0';
    }
    state.ObjectCount = state.InfantryCount + state.UnitCount + state.AircraftCount + state.BuildingCount;

    SyncLayerEntry* layer = reinterpret_cast<SyncLayerEntry*>(object);
    for (int i = 0; i < SyncState::LAYERS; i++) {
        // The start is set even for an empty or cut layer, so it still points into the buffer with
        // a count of 0.
        state.LayerStarts[i] = layer;
        state.LayerCounts[i] = cut ? 0 : Capture_Layer(DisplayClass::Layer[i], layer, end, cut);
        layer += state.LayerCounts[i];
    }
    state.LogicStart = layer;
    // Logic records follow the last display layer in the same format, so an object in both is
    // recorded twice.
    state.LogicCount = cut ? 0 : Capture_Layer(Logic, layer, end, cut);
    if (cut)
        std::fprintf(stderr, "sync: the capture of frame %d was cut at %u KiB\n", int(Frame),
                     state.BufferCapacity / 1024);
}
