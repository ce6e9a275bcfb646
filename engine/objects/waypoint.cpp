// Waypoint paths: editing, persistence and CRC share; and the letter names of waypoints.
#include "objects/waypoint.h"

#include <cstdint>
#include <cstdio>

#include "files/crc.h"
#include "objects/tracker.h"
#include "save/swizzle.h"
#include "winerror.h"

// Keeps the paths that units follow as an ordered array of waypoints plus LoopIndex, the place the
// walk returns to after the last one, or -1 for none. Points are added and the loop is closed by
// cell, while replacing and deleting go by index; Get_Next_Waypoint walks the result. Save writes
// the base's part, then the count, then the points, and Load has to read them in that same order.
// Two free functions turn waypoint numbers into letters and back.
GUID CLSID_WaypointPath = {0xF73125BA, 0x1054, 0x11D2, {0x81, 0x72, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

DynamicVectorClass<WaypointPathClass*> WaypointPaths;

namespace {

constexpr int HOUSE_PATHS = 12;

short Cell_Of(int lepton) {
    return short(lepton / 256);
}

bool Is_Letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

int Letter_Position(char c) {
    return (c >= 'a' && c <= 'z') ? c - 'a' : c - 'A';
}

// A stream may report success and still deliver fewer bytes than asked, so the byte count is
// checked as well; a short read becomes STG_E_READFAULT. On false, `result` holds the code for the
// caller to return.
template <class T> bool Read_Value(IStream* stream, T* value, HRESULT& result) {
    ULONG got = 0;
    result = tv2port::typed_read(stream, value, sizeof(T), &got);
    if (FAILED(result)) return false;
    if (got != sizeof(T)) {
        result = STG_E_READFAULT;
        return false;
    }
    return true;
}

} // namespace

WaypointPathClass::WaypointPathClass() : AbstractClass(), LoopIndex(-1) {
    Create_ID();
    WaypointPaths.Add(this);
}

WaypointPathClass::WaypointPathClass(int number) : AbstractClass(), LoopIndex(-1) {
    Create_ID();
    // The unsigned comparison refuses negatives too: -1 becomes the largest unsigned value, far
    // above 11. A path refused here still has its ID but is not found through WaypointPaths.
    if (unsigned(number) < unsigned(HOUSE_PATHS)) WaypointPaths.Add(this);
}

// Takes no ID, joins no list and leaves LoopIndex unset.
WaypointPathClass::WaypointPathClass(NoInitClass const& noinit) : AbstractClass(noinit), Waypoints(noinit) {}

WaypointPathClass::~WaypointPathClass() {
    // Holders are told first, while the path is still whole and its virtual calls still answer as
    // a path; in the base destructor they no longer would.
    Detach_This_From_All(this, true);
    WaypointPaths.Delete(this);
    Waypoints.Clear();
}

HRESULT WaypointPathClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_WaypointPath);
}

HRESULT WaypointPathClass::Load(IStream* stream) {
    if (stream == nullptr) return E_POINTER;
    Clear();
    SwizzleLoadScope scope;
    HRESULT result = AbstractClass::Load(stream);
    if (FAILED(result)) return result;
    // The loaded image holds no storage: the waypoints follow it.
    Waypoints.Set_Growth_Step(10);
    // Get_Next_Waypoint answers the second waypoint for as long as this mark is false, whatever it
    // is asked.
    Waypoints.IsValid = true;
    int count = 0;
    if (!Read_Value(stream, &count, result)) return result;
    if (count < 0) {
        std::fprintf(stderr, "waypoint: saved path with %d waypoints: none loaded\n", count);
        return E_FAIL;
    }
    // Storage grows only with waypoints actually read, whatever the count claims.
    for (int i = 0; i < count; i++) {
        WaypointClass point;
        if (!Read_Value(stream, &point, result)) {
            Waypoints.Clear();
            return result;
        }
        if (!Waypoints.Add_Read(point)) {
            Waypoints.Clear();
            return E_OUTOFMEMORY;
        }
    }
    // Only a complete load passes its result through the scope; each failure above returns without
    // Keep.
    return scope.Keep(S_OK);
}

HRESULT WaypointPathClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT result = AbstractClass::Save(stream, clear_dirty);
    if (FAILED(result)) return result;
    const int count = Waypoints.Count();
    result = tv2port::typed_write(stream, &count, sizeof count, nullptr);
    if (FAILED(result)) return result;
    for (int i = 0; i < count; i++) {
        result = tv2port::typed_write(stream, &Waypoints[i], sizeof(WaypointClass), nullptr);
        if (FAILED(result)) return result;
    }
    return result;
}

// The positions are not fed in, so moving a waypoint leaves this path's share unchanged.
void WaypointPathClass::Compute_CRC(CRCEngine& crc) const {
    AbstractClass::Compute_CRC(crc);
    crc(LoopIndex);
    crc(Waypoints.Count());
}

// The pointer leads into the path's own array; do not hold it across a change to the path.
WaypointClass* WaypointPathClass::Get_Waypoint(int index) {
    if (index < 0 || index >= Waypoints.Count()) return nullptr;
    return &Waypoints[index];
}

bool WaypointPathClass::Add_Waypoint(::Coord const& coord) {
    // A looped path takes no more points, yet the answer is still true, so the caller cannot tell
    // the two cases apart by it.
    if (LoopIndex != -1) return true;
    // X 1000 lies in cell 3 and is stored as 3 * 256 + 128 = 896; the height is kept as given.
    const ::Coord centre(Cell_Of(coord.X) * 256 + 128, Cell_Of(coord.Y) * 256 + 128, coord.Z);
    Waypoints.Add(WaypointClass(centre));
    return true;
}

// Heights are not compared, and of several waypoints in one cell the earliest wins. With no match
// an existing loop stays as it was.
bool WaypointPathClass::Select_Waypoint(::Coord const& coord) {
    for (int i = 0; i < Waypoints.Count(); i++) {
        ::Coord const& at = Waypoints[i].Coord;
        if (Cell_Of(at.X) == Cell_Of(coord.X) && Cell_Of(at.Y) == Cell_Of(coord.Y)) {
            LoopIndex = i;
            return true;
        }
    }
    return false;
}

// Unlike Add_Waypoint, stores the coordinate as given, without moving it to the cell's centre.
void WaypointPathClass::Replace_Waypoint(int index, ::Coord const& coord) {
    if (index < 0 || index >= Waypoints.Count()) return;
    Waypoints[index].Coord = coord;
}

void WaypointPathClass::Delete_Waypoint(int index) {
    if (index < 0 || index >= Waypoints.Count()) return;
    // Removing the waypoint the loop returns to, or the last one, from which it returns, opens the
    // path. This is tested before the deletion, while Count still includes the waypoint.
    if (index == LoopIndex || index == Waypoints.Count() - 1) LoopIndex = -1;
    Waypoints.Delete_Index(index);
}

// A vector marked invalid answers its second waypoint, as the game did; a waypoint that is not
// one of this path's has no successor.
WaypointClass* WaypointPathClass::Get_Next_Waypoint(WaypointClass const* current) {
    if (!Waypoints.IsValid) return Get_Waypoint(1);
    // The waypoints lie in one array, so the current one's place follows from its address: a
    // walk along a long loaded path stays linear.
    if (Waypoints.Count() == 0) return nullptr;
    const auto first = reinterpret_cast<uintptr_t>(&Waypoints[0]);
    const auto at = reinterpret_cast<uintptr_t>(current);
    const uintptr_t size = sizeof(WaypointClass);
    // The lower bound comes first because the unsigned subtraction would wrap for an address below
    // the array; a null `current` ends here too. The remainder test refuses an address inside a
    // waypoint.
    if (at < first || (at - first) % size != 0 || (at - first) / size >= uintptr_t(Waypoints.Count()))
        return nullptr;
    const int index = int((at - first) / size);
    if (index + 1 < Waypoints.Count()) return &Waypoints[index + 1];
    // With four waypoints and LoopIndex 1, waypoint 3 is followed by waypoint 1.
    if (LoopIndex != -1) return Get_Waypoint(LoopIndex);
    return nullptr;
}

void WaypointPathClass::Clear() {
    Waypoints.Clear();
    LoopIndex = -1;
}

char const* Waypoint_To_Name(int number) {
    static char name[4];
    name[0] = '\0';
    if (number < 0) return name;
    if (number < 26) {
        std::snprintf(name, sizeof name, "%c", 'A' + number);
    } else {
        // 27 gives 64 + 1, 'A', and 'A' + 1, 'B': "AB". The first letter counts from 64, not 'A',
        // because 26 / 26 is already 1.
        std::snprintf(name, sizeof name, "%c%c", static_cast<unsigned char>(64 + number / 26),
                      'A' + number % 26);
    }
    return name;
}

// The reverse of Waypoint_To_Name, in either case of letter: "AB" gives (0 + 1) * 26 + 1 = 27.
// Characters after the second are ignored.
int Waypoint_From_Name(char const* name) {
    if (name == nullptr || !Is_Letter(name[0])) return -1;
    if (!Is_Letter(name[1])) return Letter_Position(name[0]);
    return (Letter_Position(name[0]) + 1) * 26 + Letter_Position(name[1]);
}
