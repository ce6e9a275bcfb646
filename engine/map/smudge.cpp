// Smudge objects and the map file's [Smudge] section.
#include "map/smudge.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/mouse.h"
#include "files/ini.h"
#include "foundation/globals.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/smudtype.h"
#include "objects/tracker.h"
#include "save/savemap.h"
#include "save/swizzle.h"

#if TV2_EDITION_QM
// The project's own: the expansion's identifier is not known here, so its saves do not mix with
// the Windows release's.
GUID CLSID_SmudgeClass = {0x7A5E0C91, 0x3B2D, 0x4E8F, {0x9A, 0x61, 0x5C, 0x0D, 0x2E, 0x4B, 0x7F, 0x13}};
#else
// Turns smudge objects into marks stored in map cells, and moves those marks to and from the map
// file. A new object given a coordinate is unlimboed, and marking it down has its type write the
// covered cells, after which the object deletes itself. The cells therefore hold the lasting
// state: saving a map scans them, not the Smudges list. Loading a saved game queues each class
// pointer for fix-up, and Post_Load_Game must run after that.
GUID CLSID_SmudgeClass = {0x0E272DC5, 0x9C0F, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};
#endif
DynamicVectorClass<SmudgeClass*> Smudges;
char const* const SmudgeClass::INI_NAME = "Smudge";

SmudgeClass::SmudgeClass(SmudgeTypeClass const* type, Coord const& coord, HousesType)
    : ObjectClass(), Class(const_cast<SmudgeTypeClass*>(type)) {
    Create_ID();
    Smudges.Add(this);
    // With COORD_NONE the object stays listed but unplaced, until something calls Unlimbo on it.
    if (coord == COORD_NONE) return;
    if (!Unlimbo(coord, DirType{0, 0})) Delete_Me();
}

SmudgeClass::SmudgeClass(NoInitClass const& noinit) : ObjectClass(noinit) {}

SmudgeClass::~SmudgeClass() {
    // A record loaded and freed before the fix-up pass leaves no queued field behind in freed memory.
    Swizzler.Forget(nullptr, this, sizeof(SmudgeClass));
    Detach_This_From_All(this, true);
    Leave_List(Smudges, this);
    if (GameActive) Limbo();
    Class = nullptr;
}

HRESULT SmudgeClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_SmudgeClass);
}

HRESULT SmudgeClass::Load(IStream* stream) {
    HRESULT const result = ObjectClass::Load(stream);
    if (FAILED(result)) return result;
    // Class still holds the address from the saving session here, so it must not be followed until
    // the fix-up pass has run. A failed load returns earlier and queues nothing.
    Swizzle_Saved(this, Class);
    return S_OK;
}

HRESULT SmudgeClass::Save(IStream* stream, BOOL clear_dirty) {
    return AbstractClass::Save(stream, clear_dirty);
}

ObjectTypeClass const* SmudgeClass::Class_Of() const {
    if (Class == nullptr) return nullptr;
    // The pointer is read as a plain AbstractClass first, because after a load it may name an
    // object of another kind; only a matching RTTI lets it out as a type.
    AbstractClass const* thing = static_cast<AbstractClass const*>(static_cast<void const*>(Class));
    return thing->Fetch_RTTI() == RTTI_SMUDGETYPE ? Class : nullptr;
}

bool SmudgeClass::Mark(MarkType mark) {
    if (mark != MARK_DOWN && int(mark) != 3) return false;
    if (!ObjectClass::Mark(mark)) return false;
    SmudgeTypeClass const* type = static_cast<SmudgeTypeClass const*>(Class_Of());
    Cell const origin = Get_Cell();
    // Scenario setup and the map editor's debug mode skip the fit test, so marks there may
    // overlap. In play a smudge that doesn't fit, or has no type, writes nothing, yet the object
    // is still deleted and the result is still true.
    if (type != nullptr && (ScenarioInit || Debug_Map || type->Can_Place_Here(origin, false)))
        type->Place(origin);
    IsOnMap = false;
    Delete_Me();
    return true;
}

void SmudgeClass::Read_INI(INIClass const& ini) {
    int const count = ini.Entry_Count(INI_NAME);
    bool said = false;
    for (int index = 0; index < count; ++index) {
        char const* entry = ini.Get_Entry(INI_NAME, index);
        if (entry == nullptr) continue;
        char line[128];
        ini.Get_String(INI_NAME, entry, "", line, sizeof line);
        char* fields[4] = {};
        int found = 0;
        char* rest = line;
        // Cuts the line in place at its commas. "A,10,20" gives found = 3 and leaves fields[3]
        // null, while a fifth field is cut off and ignored.
        while (found < 4) {
            fields[found++] = rest;
            char* comma = std::strchr(rest, ',');
            if (comma == nullptr) break;
            *comma = '\0';
            rest = comma + 1;
        }
        int const type = SmudgeTypeClass::From_Name(fields[0]);
        if (type < 0 || found < 3) continue;
        // A missing piece counts as the origin. Other pieces are skipped because Place fills them
        // in again from the origin.
        if (found == 4 && std::atoi(fields[3]) != 0) continue;
        Cell const cell(short(std::atoi(fields[1])), short(std::atoi(fields[2])));
        if (&Map[cell] == &MapClass::Invalid_Cell()) {
            if (!said)
                std::fprintf(stderr, "map: [%s] %s names no cell of the map; skipped\n", INI_NAME, entry);
            said = true;
            continue;
        }
        // The coordinate is the cell's centre at 256 units a cell: cell 10,20 becomes 2688,5248.
        new SmudgeClass(SmudgeTypes[type], Coord(cell.X * 256 + 128, cell.Y * 256 + 128, 0), HOUSE_NONE);
    }
}

void SmudgeClass::Write_INI(INIClass& ini) {
    ini.Clear(INI_NAME);
    int counter = 0;
    for (int y = 0; y < MapClass::MAP_CELL_H; ++y) {
        for (int x = 0; x < MapClass::MAP_CELL_W; ++x) {
            CellClass const& cell = Map[Cell(short(x), short(y))];
            if (&cell == &MapClass::Invalid_Cell()) continue;
            // Only piece 0 passes, so a smudge over several cells gives one line. The range test
            // guards the SmudgeTypes lookup below.
            if (cell.SmudgeTypeIndex < 0 || cell.SmudgeTypeIndex >= SmudgeTypes.Count() ||
                cell.SmudgeData != 0)
                continue;
            char key[16];
            char value[64];
            std::snprintf(key, sizeof key, "%d", counter++);
            std::snprintf(value, sizeof value, "%s,%d,%d,%d", SmudgeTypes[cell.SmudgeTypeIndex]->ID_Name(), x,
                          y, 0);
            ini.Put_String(INI_NAME, key, value);
        }
    }
}

void SmudgeClass::Post_Load_Game() {
    for (int i = 0; i < Smudges.Count(); ++i) {
        SmudgeClass* object = Smudges[i];
        void const* const type = object->Class;
        // Tests the raw field, since Class_Of would hide a wrong pointer without clearing it.
        if (type != nullptr && static_cast<AbstractClass const*>(type)->Fetch_RTTI() != RTTI_SMUDGETYPE)
            object->Class = nullptr;
        Keep_Loaded_Links(*object);
    }
}
