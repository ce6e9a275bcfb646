// Tunnel tubes: their record and list, the walk along a path, the numbering after a map is read,
// and the map's "Tubes" section.
#include "map/tube.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/crc.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "map/cell.h"
#include "display/mouse.h"
#include "map/map.h"
#include "objects/tracker.h"
#include "save/swizzle.h"
#include "winerror.h"

GUID CLSID_TubeClass = {0x0B4CA41C, 0xB3A7, 0x11D1, {0xB4, 0x57, 0x00, 0x60, 0x97, 0xC6, 0xA9, 0x79}};

namespace {

char const SECTION[] = "Tubes";

// Set while tubes leave Tubes together: each need not search the list for itself.
bool LeavingTogether = false;

// A tube's place in Tubes, looked for from the end, where a new or dying tube usually is.
int Place_Of(TubeClass const* tube) {
    for (int i = Tubes.Count() - 1; i >= 0; --i) {
        if (Tubes[i] == tube) return i;
    }
    return -1;
}

// The cell of the map at a position, or null where the map has none (the dummy cell stays as it is).
CellClass* Map_Cell(Cell const& cell) {
    CellClass& found = Map[cell];
    return &found == &MapClass::Invalid_Cell() ? nullptr : &found;
}

bool Is_Facing(long value) {
    return value >= FACING_N && value < FACING_COUNT;
}

// The next comma-separated number of a value, runs of commas counting as one; false at its end.
bool Next_Number(char*& at, long& number) {
    while (*at == ',') ++at;
    if (*at == '\0') return false;
    number = std::strtol(at, nullptr, 10);
    while (*at != '\0' && *at != ',') ++at;
    return true;
}

} // namespace

TubeClass::TubeClass(Cell const& cell, FacingType facing)
    : AbstractClass(), EnterCell(cell), ExitCell(cell), EntryFacing(facing), PathLength(0) {
    for (FacingType& step : Path) step = FACING_NONE;
    Create_ID();
    // Grown ten at a time, a map of thousands of tubes would copy the list again every ten.
    bool const listed = Tubes.Add_Read(this);
    if (cell != CELL_NONE) {
        if (CellClass* entrance = Map_Cell(cell))
            entrance->TubeIndex = short(listed ? Tubes.Count() - 1 : -1);
    }
}

TubeClass::TubeClass(NoInitClass const& noinit) : AbstractClass(noinit) {}

TubeClass::~TubeClass() {
    Detach_This_From_All(this, true);
    if (LeavingTogether) return;
    int const position = Place_Of(this);
    CellClass* entrance = Map_Cell(EnterCell);
    if (entrance != nullptr && position != -1 && entrance->TubeIndex == position) entrance->TubeIndex = -1;
    if (position != -1) Tubes.Delete_Index(position);
}

HRESULT TubeClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_TubeClass);
}

HRESULT TubeClass::Save(IStream* stream, BOOL clear_dirty) {
    return AbstractClass::Save(stream, clear_dirty);
}

// The length is outside data: past the path it would lead every walk and step beyond the array.
// A refused record takes no path at all, so that whatever deletes it next finds it sound.
HRESULT TubeClass::Load(IStream* stream) {
    SwizzleLoadScope scope;
    HRESULT const result = AbstractClass::Load(stream);
    if (FAILED(result)) return result;
    if (PathLength < 0 || PathLength >= PATH_STEPS) {
        std::fprintf(stderr, "save: a tube's path length %d passes its %d steps; the tube is refused\n",
                     PathLength, int(PATH_STEPS));
        PathLength = 0;
        for (FacingType& step : Path) step = FACING_NONE;
        return E_FAIL;
    }
    return scope.Keep(result);
}

void TubeClass::Compute_CRC(CRCEngine& crc) const {
    AbstractClass::Compute_CRC(crc);
    crc(EnterCell.X);
    crc(EnterCell.Y);
    crc(ExitCell.X);
    crc(ExitCell.Y);
    crc(int(EntryFacing));
    for (FacingType step : Path) crc(int(step));
    crc(PathLength);
}

void TubeClass::Add_Direction(FacingType facing) {
    if (PathLength >= 0 && PathLength <= PATH_STEPS - 2) {
        Path[PathLength] = facing;
        ++PathLength;
        Path[PathLength] = FACING_NONE;
    }
    ExitCell = Adjacent_Cell(ExitCell, FacingType(unsigned(facing) % FACING_COUNT));
}

// A path of a full hundred steps has no end mark: the walk stops at its last entry.
bool TubeClass::Not_In_Tube(Cell const& cell) const {
    if (cell == EnterCell) return true;
    Cell at = EnterCell;
    for (int step = 0; step < PATH_STEPS && at != cell; ++step) {
        if (Path[step] == FACING_NONE) return true;
        at = Adjacent_Cell(at, Path[step]);
    }
    return at != cell;
}

// Which tubes stay is settled against the list as the map left it: deleting one first would move
// the later tubes off the numbers their entrances hold, and they would be lost too. The doomed
// leave the list in one pass, so that thousands of them cost their number, not its square.
void TubeClass::Assign_Tubes() {
    std::vector<TubeClass*> doomed;
    int kept = 0;
    for (int i = 0; i < Tubes.Count(); ++i) {
        TubeClass* const tube = Tubes[i];
        CellClass* entrance = Map_Cell(tube->EnterCell);
        if (entrance == nullptr || !entrance->Has_Tunnel()) {
            doomed.push_back(tube);
        } else {
            Tubes[kept++] = tube;
        }
    }
    Tubes.Set_Active(kept);
    Delete_Unlisted(doomed);
    for (int i = 0; i < Tubes.Count(); ++i) {
        if (CellClass* entrance = Map_Cell(Tubes[i]->EnterCell)) entrance->TubeIndex = short(i);
    }
}

void TubeClass::Delete_All() {
    std::vector<TubeClass*> all;
    all.reserve(size_t(Tubes.Count()));
    for (int i = 0; i < Tubes.Count(); ++i) all.push_back(Tubes[i]);
    Tubes.Reset_Active();
    Delete_Unlisted(all);
}

void TubeClass::Delete_Unlisted(std::vector<TubeClass*> const& tubes) {
    LeavingTogether = true;
    for (TubeClass* tube : tubes) {
        if (CellClass* entrance = Map_Cell(tube->EnterCell)) entrance->TubeIndex = -1;
        delete tube;
    }
    LeavingTogether = false;
}

void TubeClass::Write_INI(HXINIClass& ini) {
    ini.Clear(SECTION);
    if (Tubes.Count() == 0) return;
    Assign_Tubes();
    for (int i = 0; i < Tubes.Count(); ++i) {
        TubeClass const& tube = *Tubes[i];
        char number[64];
        std::snprintf(number, sizeof number, "%d,%d,%d,%d,%d", tube.EnterCell.X, tube.EnterCell.Y,
                      int(tube.EntryFacing), tube.ExitCell.X, tube.ExitCell.Y);
        std::string value = number;
        for (FacingType step : tube.Path) {
            std::snprintf(number, sizeof number, ",%d", int(step));
            value += number;
        }
        std::snprintf(number, sizeof number, "%d", i);
        ini.Put_String(SECTION, number, value.c_str());
    }
}

// Values are outside data: a value short of its five numbers is passed over, as is an entrance
// the map has no cell for; a step that is no facing, or the end of the value, ends the path.
void TubeClass::Read_INI(HXINIClass const& ini) {
    int const count = ini.Entry_Count(SECTION);
    // A section of many refused entries says so in one line: the first, and how many more.
    char first[192] = {};
    int refused = 0;
    for (int i = 0; i < count; ++i) {
        char const* key = ini.Get_Entry(SECTION, i);
        if (key == nullptr) continue;
        char buffer[512];
        ini.Get_String(SECTION, key, "", buffer, sizeof buffer);
        long numbers[5] = {};
        char* at = buffer;
        int got = 0;
        while (got < 5 && Next_Number(at, numbers[got])) ++got;
        if (got < 5) {
            if (refused++ == 0)
                std::snprintf(first, sizeof first,
                              "entry %s holds fewer than five numbers; it is passed over", key);
            continue;
        }
        Cell const entrance(static_cast<short>(numbers[0]), static_cast<short>(numbers[1]));
        CellClass* cell = Map_Cell(entrance);
        if (cell == nullptr) {
            if (refused++ == 0)
                std::snprintf(first, sizeof first,
                              "entry %s: the entrance %d,%d is no cell of the map; it is passed over", key,
                              entrance.X, entrance.Y);
            continue;
        }
        TubeClass* tube = new TubeClass(CELL_NONE, FACING_N);
        tube->EnterCell = entrance;
        tube->EntryFacing = FacingType(int(numbers[2]));
        tube->ExitCell = Cell(short(numbers[3]), short(numbers[4]));
        tube->PathLength = 0;
        long step = 0;
        while (tube->PathLength < PATH_STEPS && Next_Number(at, step) && Is_Facing(step)) {
            tube->Path[tube->PathLength++] = FacingType(step);
        }
        // The end mark: unless the path has its full hundred steps, the entry after the last.
        if (tube->PathLength == PATH_STEPS) tube->PathLength = PATH_STEPS - 1;
        cell->TubeIndex = short(Place_Of(tube));
    }
    if (refused == 1) std::fprintf(stderr, "map: Tubes %s\n", first);
    if (refused > 1)
        std::fprintf(stderr, "map: Tubes %s (and %d more %s passed over)\n", first, refused - 1,
                     refused == 2 ? "entry" : "entries");
}
