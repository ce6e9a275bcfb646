// The aircraft's picture: its cargo, its shadow on the ground below it and its voxel body where
// the locomotor holds it, lit brighter the higher it flies.
#include "units/aircraft.h"

#include "display/mouse.h"
#include "display/tactical.h"
#include "effects/ionstorm.h"
#include "foundation/coord.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "graphics/voxmat.h"
#include "houses/house.h"
#include "locomotion/loco.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/objtype.h"
#include "rules/rules.h"
#include "units/airctype.h"

namespace aircraft_draw_steps {

// The picture is built from the ground up: cargo slung below, then the shadow, the lit body and
// whatever FootClass adds on top. The locomotor supplies the screen offset and both matrices, so
// without one the voxel parts are skipped. Body and shadow each have their own cache in the
// model's type, picked by these two indexes.
enum { BODY_CACHE, SHADOW_CACHE };

int Ambient_Level() {
    if (Scen == nullptr) return 0;
    return IonStormClass::Is_Ion_Storm_Active() ? Scen->IonLighting.Level : Scen->NormalLighting.Level;
}

// The model drawn: the expansion shows a disguise to a player who cannot see the aircraft clearly.
TechnoTypeClass const* Drawn_Model(AircraftClass const& aircraft, TechnoTypeClass const* own) {
#if TV2_EDITION_QM
    if (!aircraft.IsClearlyVisibleTo(PlayerPtr)) {
        ObjectTypeClass const* const disguise = aircraft.GetDisguise(true);
        // The disguise is cast to a techno type, so it is accepted only if it is one of the four
        // kinds that are; anything else, or no disguise, falls back to the aircraft's own type.
        RTTIType const kind = disguise != nullptr ? disguise->Fetch_RTTI() : RTTI_NONE;
        if (kind == RTTI_AIRCRAFTTYPE || kind == RTTI_UNITTYPE || kind == RTTI_INFANTRYTYPE ||
            kind == RTTI_BUILDINGTYPE)
            return static_cast<TechnoTypeClass const*>(disguise);
    }
#else
    (void)aircraft;
#endif
    return own;
}

} // namespace aircraft_draw_steps

void AircraftClass::Draw_It(Point2D const& pixel, TRect<int> const& clip) {
    using namespace aircraft_draw_steps;
    AircraftTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_AIRCRAFTTYPE);
    Point2D point = pixel;
    // The shifted point serves cargo, body, selection and the base class alike, so they move
    // together. The shadow works out its own point on the ground.
    if (Locomotor) point = point + Locomotor->Draw_Point();
    if (type != nullptr && type->Carryall && Cargo.Attached_Object() != nullptr)
        Cargo.Attached_Object()->Draw_It(point, clip);

    TechnoTypeClass const* const model = Drawn_Model(*this, type);
    VoxelDataStruct const* const voxel = model != nullptr ? &model->BodyVoxel : nullptr;
    if (model != nullptr && model->Voxel && voxel->VoxelLibrary != nullptr && Locomotor) {
        auto* const caches = const_cast<TechnoTypeClass*>(model)->VoxelFrameCaches;
        Matrix3D const view = Get_Isometric_View_Matrix();
#if TV2_EDITION_QM
        // The foot object keeps no running count of drawn frames yet: every model shows its first.
        int const frame = 0;
        int const shadow_section = model->ShadowIndex;
#else
        int const frame = 0;
        int const shadow_section = 0;
#endif
        if (!IsSinking && TacticalMap != nullptr) {
            // The locomotor casts the shadow from the ground (or the deck) below the aircraft.
            Coord ground = Center_Coord();
            ground.Z = Map.Get_Height_GL(ground);
            CellClass const& cell = Map[ground];
            if (OnBridge && (cell.Flags & CellClass::FLAG_BRIDGE_HERE) != 0) ground.Z += BRIDGE_LEPTON_HEIGHT;
            Point2D at{0, 0};
            TacticalMap->Coord_To_Pixel(ground, at);
            Coord const flying = Location;
            // Shadow_Matrix works from the object's own Location, so the height is lowered to the
            // ground for that one call. It must be put back straight after, because the brightness
            // and body below depend on the real height.
            Location.Z = ground.Z;
            int shadow_key = frame & 31;
            Matrix3D const shadow = Locomotor->Shadow_Matrix(&shadow_key);
            Location = flying;
            Draw_Voxel_Shadow(*voxel, shadow_section, shadow_key, &caches[SHADOW_CACHE], clip, at,
                              view * shadow, true, nullptr, 0, 0);
        }
        if (TacticalMap != nullptr) TacticalMap->Add_To_Selectables(this, point);
        CellClass const& here = Map[Center_Coord()];
        // Off the map there is no real cell to take light from, so the shared invalid cell is
        // known by its address and 1000 is used instead.
        int brightness = &here == &MapClass::Invalid_Cell() ? 1000 : here.Intensity;
        // The division comes first and is whole, so light rises in steps of two levels: below two
        // levels nothing is added, and at five levels the ambient level is added twice.
        brightness += Get_Height_AGL() / (2 * LEVEL_LEPTON_H) * Ambient_Level();
        if (Rule != nullptr) brightness += Rule->ExtraAircraftLight;
        // The body gets a fresh key, because Shadow_Matrix may have changed the one it was given.
        int key = frame & 31;
        Matrix3D const body = Locomotor->Draw_Matrix(&key);
#if TV2_EDITION_QM
        TechnoClass::Draw_Voxel(*voxel, frame, key, &caches[BODY_CACHE], clip, point, view * body, brightness,
                                ShapeFlags_Type(0), 0);
#else
        TechnoClass::Draw_Voxel(*voxel, frame, key, &caches[BODY_CACHE], clip, point, view * body, brightness,
                                ShapeFlags_Type(0));
#endif
    }
    FootClass::Draw_It(point, clip);
}
