// Packed target references and the index from unique numbers to things.
#include "objects/target.h"

#include <cstdint>

#include "display/mouse.h"
#include "map/cell.h"
#include "objects/abstype.h"
#include "objects/object.h"
#include "buildings/building.h"
#include "combat/bullet.h"
#include "effects/anim.h"
#include "houses/house.h"
#include "map/terrain.h"
#include "triggers/tag.h"
#include "triggers/tagtype.h"
#include "triggers/team.h"
#include "triggers/teamtype.h"
#include "triggers/trigger.h"
#include "triggers/trigtype.h"
#include "rules/techtype.h"
#include "units/aircraft.h"
#include "units/infantry.h"
#include "units/unit.h"

IndexClass<int, AbstractClass*> TargetIndex;

namespace {

constexpr int CELL_STRIDE = 1000;

int Pack_Cell(Cell const& cell) {
    return cell.X + CELL_STRIDE * cell.Y;
}

AbstractClass* Indexed(xTargetClass const& target) {
    if (target.Kind != RTTI_ABSTRACT) return nullptr;
    if (TargetIndex.Count() == 0) return nullptr;
    return TargetIndex[target.Value];
}

} // namespace

TargetClass::TargetClass(AbstractClass const* thing) {
    Value = 0;
    Kind = RTTI_NONE;
    if (thing == nullptr) return;
    if (thing->What_Am_I() == RTTI_CELL) {
        Kind = RTTI_CELL;
        Value = Pack_Cell(static_cast<CellClass const*>(thing)->CellID);
        return;
    }
    Kind = RTTI_ABSTRACT;
    Value = static_cast<IRTTITypeInfo const*>(thing)->Fetch_ID();
}

// The value is set for CELL_NONE too: events carry all five bytes.
TargetClass::TargetClass(Cell const& cell) {
    Value = 0;
    Kind = RTTI_NONE;
    if (cell == Cell(0, 0)) return;
    Kind = RTTI_CELL;
    Value = Pack_Cell(cell);
}

#if !TV2_EDITION_QM
// Far outside any map the packed value wraps as a 32-bit number, where the product would
// otherwise overflow.
TargetClass::TargetClass(Coord const& coord) {
    Kind = RTTI_CELL;
    const int64_t packed = int64_t(coord.Y / 256) * CELL_STRIDE + coord.X / 256;
    Value = int(uint32_t(uint64_t(packed)));
}
#endif

AbstractClass* xTargetClass::As_Abstract() const {
    if (Kind == RTTI_CELL) return As_Cell();
    return Indexed(*this);
}

CellClass* xTargetClass::As_Cell() const {
    if (Kind != RTTI_CELL) return nullptr;
    return &Map[Cell(short(Value % CELL_STRIDE), short(Value / CELL_STRIDE))];
}

ObjectClass* xTargetClass::As_Object() const {
    AbstractClass* thing = Indexed(*this);
    if (thing == nullptr || !thing->Is_Object_Kind()) return nullptr;
    return static_cast<ObjectClass*>(thing);
}

AbstractTypeClass* xTargetClass::As_TypeClass() const {
    return dynamic_cast<AbstractTypeClass*>(Indexed(*this));
}

// The techno's kinds first, then a checked cast: a thing of such a kind need not be a techno.
TechnoClass* xTargetClass::As_Techno() const {
    AbstractClass* thing = Indexed(*this);
    if (thing == nullptr) return nullptr;
    switch (thing->Fetch_RTTI()) {
    case RTTI_UNIT:
    case RTTI_AIRCRAFT:
    case RTTI_BUILDING:
    case RTTI_INFANTRY:
        return dynamic_cast<TechnoClass*>(thing);
    default:
        return nullptr;
    }
}

FootClass* xTargetClass::As_Foot() const {
    return dynamic_cast<FootClass*>(Indexed(*this));
}

UnitClass* xTargetClass::As_Unit() const {
    return dynamic_cast<UnitClass*>(Indexed(*this));
}

InfantryClass* xTargetClass::As_Infantry() const {
    return dynamic_cast<InfantryClass*>(Indexed(*this));
}

AircraftClass* xTargetClass::As_Aircraft() const {
    return dynamic_cast<AircraftClass*>(Indexed(*this));
}

BuildingClass* xTargetClass::As_Building() const {
    return dynamic_cast<BuildingClass*>(Indexed(*this));
}

// Type records are never indexed.
TechnoTypeClass* xTargetClass::As_TechnoType() const {
    return dynamic_cast<TechnoTypeClass*>(Indexed(*this));
}

// Only the kinds that index themselves ever resolve; the rest answer null through the same cast.
#define CAST_RESOLVER(Type, Name)                                                                            \
    Type* xTargetClass::Name() const {                                                                       \
        return dynamic_cast<Type*>(Indexed(*this));                                                          \
    }

CAST_RESOLVER(TerrainClass, As_Terrain)
CAST_RESOLVER(BulletClass, As_Bullet)
CAST_RESOLVER(AnimClass, As_Anim)
CAST_RESOLVER(HouseClass, As_House)
CAST_RESOLVER(TeamClass, As_Team)
CAST_RESOLVER(TriggerClass, As_Trigger)
CAST_RESOLVER(TagClass, As_Tag)
CAST_RESOLVER(TagTypeClass, As_TagType)
CAST_RESOLVER(TriggerTypeClass, As_TriggerType)
CAST_RESOLVER(TeamTypeClass, As_TeamType)
