// Packed target references: a map cell or a game thing named by its unique number, in a form
// that survives the network and saving, and the index that finds things by their number.
#pragma once

#include "foundation/coord.h"
#include "foundation/index.h"
#include "originalsave.h"

class AbstractClass;
class AbstractTypeClass;
class AircraftClass;
class AnimClass;
class BuildingClass;
class BulletClass;
class CellClass;
class FootClass;
class HouseClass;
class InfantryClass;
class ObjectClass;
class TagClass;
class TagTypeClass;
class TeamClass;
class TeamTypeClass;
class TechnoClass;
class TechnoTypeClass;
class TerrainClass;
class TriggerClass;
class TriggerTypeClass;
class UnitClass;

// The resolvers; each answers null for a reference that does not resolve to its class.
class xTargetClass {
public:
    AbstractClass* As_Abstract() const;
    CellClass* As_Cell() const;
    ObjectClass* As_Object() const;
    AbstractTypeClass* As_TypeClass() const;
    TechnoClass* As_Techno() const;
    FootClass* As_Foot() const;
    UnitClass* As_Unit() const;
    InfantryClass* As_Infantry() const;
    AircraftClass* As_Aircraft() const;
    BuildingClass* As_Building() const;
    TerrainClass* As_Terrain() const;
    BulletClass* As_Bullet() const;
    AnimClass* As_Anim() const;
    TechnoTypeClass* As_TechnoType() const;
    HouseClass* As_House() const;
    TeamClass* As_Team() const;
    TriggerClass* As_Trigger() const;
    TagClass* As_Tag() const;
    TagTypeClass* As_TagType() const;
    TriggerTypeClass* As_TriggerType() const;
    TeamTypeClass* As_TeamType() const;

    // The thing's unique number (kind Abstract) or the cell's X + 1000 Y (kind Cell).
    int Value;
    // RTTI_NONE, RTTI_CELL or RTTI_ABSTRACT.
    unsigned char Kind;
};

class TargetClass : public xTargetClass {
public:
    TargetClass() {
        Value = 0;
        Kind = RTTI_NONE;
    }
    // Null names nothing; a cell names its position; anything else its unique number.
    TargetClass(AbstractClass const* thing);
    // CELL_NONE names nothing, with value 0.
    TargetClass(Cell const& cell);
#if !TV2_EDITION_QM
    // The cell that holds the coordinate.
    TargetClass(Coord const& coord);
#endif
};

TV2_ORIGINAL_NAME(xTargetClass, "xTargetClass");
TV2_ORIGINAL_NAME(TargetClass, "TargetClass");

// From unique number to thing: units, infantry, aircraft, buildings, terrain objects and
// veinhole monsters enter it when they are made and leave it when they die.
extern IndexClass<int, AbstractClass*> TargetIndex;
