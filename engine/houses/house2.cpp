// The expansion's start-position houses: the values 4475 to 4482 and the names "<Player @ A>" to
// "<Player @ H>" by which a multiplayer map's scripts name the house playing at a start position;
// and what the triggers do to whole houses: buildings taken over and given back, the starting
// forces restored, the army warped.
#include <cstring>
#include <windows.h>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "techno/foot.h"
#include "techno/techno.h"

namespace {

constexpr int FIRST_POSITION_HOUSE = HOUSE_PLAYER_A;
// Both ends count: 4482 - 4475 + 1 gives 8 positions, numbered 0 to 7 wherever the base value is
// subtracted.
constexpr int POSITIONS = HOUSE_PLAYER_H - HOUSE_PLAYER_A + 1;
// Twelve letters and the terminator.
constexpr int NAME_SIZE = 13;
// The order must follow the house values, because one index serves both: "<Player @ C>" at index 2
// stands for 4475 + 2 = 4477.
constexpr char const* POSITION_NAMES[POSITIONS] = {"<Player @ A>", "<Player @ B>", "<Player @ C>",
                                                   "<Player @ D>", "<Player @ E>", "<Player @ F>",
                                                   "<Player @ G>", "<Player @ H>"};
constexpr UINT COMBO_ADD_STRING = 0x143;
constexpr UINT COMBO_SET_ITEM_DATA = 0x151;

} // namespace

bool Is_Player_Position_House(int value) {
    return value >= HOUSE_PLAYER_A && value <= HOUSE_PLAYER_H;
}

// The match is exact, including case and spaces; a null or unknown name gives -1, which lies
// outside the position values.
int Player_Position_House_From_Name(char const* name) {
    if (name == nullptr) return -1;
    for (int i = 0; i < POSITIONS; ++i) {
        if (std::strcmp(name, POSITION_NAMES[i]) == 0) return FIRST_POSITION_HOUSE + i;
    }
    return -1;
}

// The buffer is emptied first, so a value out of range or a buffer under 13 bytes yields an empty
// string and never a name cut short. The copy takes the terminator along.
void Player_Position_House_Name(int value, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return;
    buffer[0] = '\0';
    if (!Is_Player_Position_House(value) || size < NAME_SIZE) return;
    std::memcpy(buffer, POSITION_NAMES[value - FIRST_POSITION_HOUSE], NAME_SIZE);
}

// Value 4478 asks the scenario for position 3. The answer is checked against the house list, so a
// position without a valid house index gives null.
HouseClass* House_At_Player_Position(int value) {
    if (!Is_Player_Position_House(value) || Scen == nullptr) return nullptr;
    int const index = Scen->Start_Position_House(value - FIRST_POSITION_HOUSE);
    return index >= 0 && index < Houses.Count() ? Houses[index] : nullptr;
}

void Player_Position_House_List(HWND combo) {
    for (int i = 0; i < POSITIONS; ++i) {
        LRESULT const entry =
            SendMessageA(combo, COMBO_ADD_STRING, 0, reinterpret_cast<LPARAM>(POSITION_NAMES[i]));
        // The value goes on the entry the combo box reported, not on i, since a sorted box may
        // insert the string elsewhere.
        SendMessageA(combo, COMBO_SET_ITEM_DATA, WPARAM(entry), LPARAM(FIRST_POSITION_HOUSE + i));
    }
}

// ---- What the triggers do to whole houses ----

namespace {

Coord Record_Centre(Cell const& cell) {
    return Map[cell].Center_Coord();
}

// The warp's spread reaches no further than this index of the spread table.
constexpr int TELEPORT_SPREAD_LIMIT = 350;

} // namespace

void HouseClass::MindControlBuildings(HouseClass* from) {
    if (from == nullptr || from == this) return;
    for (int i = from->Buildings.Count() - 1; i >= 0; i--) {
        // A capture can change the list being walked. Going backwards copes with the current entry
        // leaving, and this test covers a step that shortens the list by more.
        if (i >= from->Buildings.Count()) continue;
        BuildingClass* const building = from->Buildings[i];
        if (building == nullptr) continue;
        building->Captured(this, false);
        // Recorded after the capture, which clears both.
        building->OwnerBeforeControl = from;
        building->ControllingHouse = this;
    }
}

void HouseClass::RelinquishBuildings(HouseClass* to) {
    if (to == nullptr) return;
    for (int i = Buildings.Count() - 1; i >= 0; i--) {
        if (i >= Buildings.Count()) continue;
        BuildingClass* const building = Buildings[i];
        // Only buildings taken from this very house go back; those taken from others, or never
        // taken over, stay. Clearing both fields afterwards ends the record of control.
        if (building == nullptr || building->OwnerBeforeControl != to) continue;
        building->Captured(to, false);
        building->OwnerBeforeControl = nullptr;
        building->ControllingHouse = nullptr;
    }
}

// Only type and cell are kept, not health or facing. Earlier records are not cleared, so a second
// call adds to them. The backward walk stores technos a, b, c as c, b, a, and the respawns, also
// walking backwards, make them as a, b, c.
void HouseClass::RecordStartingTechnos() {
    for (int i = Technos.Count() - 1; i >= 0; i--) {
        TechnoClass const* const techno = Technos[i];
        if (techno != nullptr && techno->House == this)
            AddStartingTechno(techno->Techno_Type_Class(), techno->Get_Cell());
    }
}

// The list owns the record once it is added; if the list refuses it, it is freed here and the
// caller gets null.
HouseClass::StartingTechnoStruct* HouseClass::AddStartingTechno(TechnoTypeClass const* type, ::Cell cell) {
    StartingTechnoStruct* const record = new StartingTechnoStruct{type, cell};
    if (!StartingTechnos.Add(record)) {
        delete record;
        return nullptr;
    }
    return record;
}

void HouseClass::ClearStartingTechnos() {
    // The list holds bare pointers, so the records must be freed before it is emptied.
    for (int i = StartingTechnos.Count() - 1; i >= 0; i--) delete StartingTechnos[i];
    StartingTechnos.Clear();
}

void HouseClass::RespawnStartingBuildings() {
    for (int i = StartingTechnos.Count() - 1; i >= 0; i--) {
        StartingTechnoStruct const* const record = StartingTechnos[i];
        if (record == nullptr || record->Type == nullptr || record->Type->Fetch_RTTI() != RTTI_BUILDINGTYPE)
            continue;
        BuildingClass* const standing =
            Map.In_Radar(record->Cell) ? Map[record->Cell].Cell_Building() : nullptr;
        // Owner and type must both match. A building of another house or type on the cell does not
        // count as standing, and a new one is attempted.
        if (standing != nullptr && standing->House == this &&
            static_cast<TechnoTypeClass const*>(standing->Class) == record->Type) {
            // Damage below zero restores strength: a type with strength 800 passes -800, enough
            // for any loss.
            int damage = -record->Type->Strength;
            standing->Take_Damage(damage, 0, Rule != nullptr ? Rule->C4Warhead : nullptr, nullptr, false,
                                  false, nullptr);
            continue;
        }
        ObjectClass* const made = record->Type->Create_One_Of(this);
        if (made == nullptr) continue;
        Coord at = Record_Centre(record->Cell);
        // The kind test must come before the cast. An object that cannot be placed is deleted
        // rather than left without a place on the map.
        if (!made->Is_Techno_Kind() || !static_cast<TechnoClass*>(made)->ForceCreate(at, 0))
            made->Delete_Me();
    }
}

// Unlike the buildings' respawn, this never looks for survivors: every record of the four kinds
// makes a new object, even if the original is still there.
void HouseClass::RespawnStartingForces() {
    for (int i = StartingTechnos.Count() - 1; i >= 0; i--) {
        StartingTechnoStruct const* const record = StartingTechnos[i];
        if (record == nullptr || record->Type == nullptr) continue;
        RTTIType const kind = record->Type->Fetch_RTTI();
        if (kind != RTTI_AIRCRAFTTYPE && kind != RTTI_BUILDINGTYPE && kind != RTTI_INFANTRYTYPE &&
            kind != RTTI_UNITTYPE)
            continue;
        ObjectClass* const made = record->Type->Create_One_Of(this);
        if (made == nullptr || !made->Is_Techno_Kind()) continue;
        Coord at = Record_Centre(record->Cell);
        if (!static_cast<TechnoClass*>(made)->ForceCreate(at, 0)) made->Delete_Me();
    }
}

void HouseClass::TeleportUnitsTo(::Cell cell) {
    if (cell == CELL_NONE) return;
    // One index runs through the whole army and never goes back, so a cell that was used or
    // refused for one unit is not tried for later ones.
    int spread = 0;
    for (int i = Feet.Count() - 1; i >= 0; i--) {
        if (i >= Feet.Count()) continue;
        FootClass* const foot = Feet[i];
        // Passengers are passed over; only units not inside a transporter are warped themselves.
        if (foot == nullptr || foot->House != this || foot->Transporter != nullptr) continue;
        RTTIType const kind = foot->Fetch_RTTI();
        if (kind != RTTI_UNIT && kind != RTTI_INFANTRY) continue;
        ::Cell target;
        for (;;) {
            // Running out of offsets ends the warp for the whole army: index 350 is still tried,
            // 351 returns, and the units not yet reached stay where they are.
            if (spread > TELEPORT_SPREAD_LIMIT) return;
            Cell const& offset = Unsorted::CellSpreadTable[spread];
            target = ::Cell(short(cell.X + offset.X), short(cell.Y + offset.Y));
            // The map test comes first, so only a cell on the map is looked up. Entry is asked for
            // each unit, as kinds may differ in where they can go.
            if (Map.In_Radar(target) &&
                foot->Can_Enter_Cell(&Map[target], FACING_NONE, -1, nullptr, true) == MOVE_OK)
                break;
            spread++;
        }
        CellClass const& arrival = Map[target];
        Coord const centre = arrival.Center_Coord();
        Coord const at =
            kind == RTTI_INFANTRY ? arrival.Closest_Free_Spot(centre, false, false, false) : centre;
        // Only a warp that succeeds uses up the cell; after a failure the next unit starts at the
        // same offset. Infantry get a spot within the cell, yet each soldier still takes a cell of
        // his own.
        if (foot->ChronoWarpTo(at)) spread++;
    }
}
