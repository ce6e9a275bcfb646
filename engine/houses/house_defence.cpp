// The house's defences: the warning over a missile's target that the house's psychic detectors
// reveal, and the base edition's firestorm switch, which refreshes every wall segment of the
// house and the cells and zones they block.
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"

// The animation shows itself while a detector of the local player covers its cell.
#if TV2_EDITION_QM
AnimClass* HouseClass::PsiWarn(HouseClass* house, CellClass* target, BulletClass* bullet, char const* anim) {
#else
AnimClass* HouseClass::Create_Attached_Anim(HouseClass* house, CellClass* target, BulletClass* bullet,
                                            char const* anim) {
#endif
    if (target == nullptr || anim == nullptr) return nullptr;
    int const index = Anim_From_Name(anim);
    if (index < 0 || index >= AnimTypes.Count() || AnimTypes[index] == nullptr) return nullptr;
    AnimClass* warning =
        new AnimClass(AnimTypes[index], target->Center_Coord(), 0, 1, ShapeFlags_Type(0x600));
    warning->Set_Attached_Bullet(bullet);
    warning->Set_Owner(house);
    warning->IsInvisible = true;
    return warning;
}

#if !TV2_EDITION_QM
namespace {

void Refresh_Firestorm_Walls(HouseClass const* house) {
    DynamicVectorClass<Cell> cells;
    for (int i = ::Buildings.Count() - 1; i >= 0; --i) {
        BuildingClass* building = ::Buildings[i];
        if (building == nullptr || building->House != house || building->Class == nullptr ||
            !building->Class->FirestormWall)
            continue;
        building->Update_FS_Wall_State();
        // A segment the update burnt a crosser with may have left the list.
        if (i < ::Buildings.Count() && ::Buildings[i] == building) {
            Coord const centre = building->Center_Coord();
            cells.Add(Cell(short(centre.X / 256), short(centre.Y / 256)));
        }
    }
    Map.Zone_Reset();
    Map.Recalc_Cells_In_List(cells);
}

} // namespace

void HouseClass::Activate_Firestorm() {
    if (IsFirestormActive) return;
    IsFirestormActive = true;
    Refresh_Firestorm_Walls(this);
}

void HouseClass::Deactivate_Firestorm() {
    if (!IsFirestormActive) return;
    IsFirestormActive = false;
    Refresh_Firestorm_Walls(this);
}
#endif
