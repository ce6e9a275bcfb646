// Every thing that can stand on the map: its lists, its placement on and off the map, its turn in
// the logic layer, its fall, its strength and damage, its selection, its screen rectangles and
// its geometry.
#include "objects/object.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/bomb.h"
#include "combat/warhead.h"
#include "display/display.h"
#include "display/tactical.h"
#include "effects/anim.h"
#include "effects/linetrail.h"
#include "effects/worldfx.h"
#include "files/crc.h"
#include "files/shpref.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "game/helpers.h"
#include "game/logic.h"
#include "graphics/videomode.h"
#include "houses/house.h"
#include "input/command.h"
#include "locomotion/loco.h"
#include "map/cell.h"
#include "map/terrtype.h"
#include "objects/objtype.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "save/savemap.h"
#include "session/session.h"
#include "sound/voc.h"
#include "techno/foot.h"
#include "techno/techno.h"
#include "triggers/tag.h"
#include "units/infantry.h"
#include "winerror.h"

namespace {

// A loaded pointer names whatever thing was saved at its address, not always one of its field's
// kind: the kind is asked through the thing's root before the pointer is used as its field says.
AbstractClass const* Thing_At(void const* place) {
    return static_cast<AbstractClass const*>(place);
}

bool Network_Game() {
    return Session.Type != GAME_NORMAL && Session.Type != GAME_SKIRMISH;
}

TagClass* Valid_Tag(TagClass* tag) {
    return tag != nullptr && Thing_At(tag)->Fetch_RTTI() == RTTI_TAG ? tag : nullptr;
}

// The pixel on the tactical view that an image of `shape`'s size centred at the object starts at.
Point2D Image_Origin(ObjectClass const* object, ShapeSet const* shape) {
    Point2D pixel{0, 0};
    if (TacticalMap != nullptr) TacticalMap->Coord_To_Pixel(object->Render_Coord(), pixel);
    return Point2D{pixel.X - shape->Width / 2, pixel.Y - shape->Height / 2};
}

} // namespace

ObjectClass::ObjectClass()
    : AbstractClass(), FallRate(0), NextObject(nullptr), AttachedTag(nullptr),
      AttachedBomb(nullptr), AmbientSoundController{}, CustomSoundController{}, CustomSound(-1),
      IsBombVisible(false), Strength(255), PredictedStrength(255), IsOnMap(false), NeedsRedraw(false),
      IsInLimbo(true),
#if TV2_EDITION_QM
      IsInOpenTopped(false),
#endif
      IsSelected(false), HasParachute(false),
#if TV2_EDITION_QM
      Parachute(nullptr),
#endif
      OnBridge(false), IsFalling(false), WasFalling(false), DiesOnLanding(false), IsAlive(true),
      LastLayer(LAYER_NONE), IsInLogic(false), IsOnScreen(true), Location(0, 0, 0), LineTrail(nullptr) {
    AmbientSoundController.Init();
    CustomSoundController.Init();
    Objects.Add(this);
    ObjectPtrTracker.Add(this);
    AbstractTypePtrTracker.Add(this);
    TagPtrTracker.Add(this);
    KindFlags |= KIND_OBJECT;
}

ObjectClass::ObjectClass(NoInitClass const& noinit) : AbstractClass(noinit) {
    KindFlags |= KIND_OBJECT;
}

ObjectClass::~ObjectClass() {
    if (AttachedBomb != nullptr) AttachedBomb->Disarm();
    Leave_List(ObjectsToDelete, static_cast<AbstractClass const*>(this));
    Leave_List(Objects, this);
    Leave_List(ObjectPtrTracker, static_cast<AbstractClass const*>(this));
    Leave_List(AbstractTypePtrTracker, static_cast<AbstractClass const*>(this));
    Leave_List(TagPtrTracker, static_cast<AbstractClass const*>(this));
    // A dying object must not stay listed where the player's orders would reach it.
    Leave_List(CurrentObject, this);
    NextObject = nullptr;
    IsAlive = false;
    AmbientSoundController.Stop();
    CustomSoundController.Stop();
    AmbientSoundController.Release();
    CustomSoundController.Release();
    Clear_Line_Trail();
    if (IsInLogic) Logic.Remove(this);
    ObjectsLeaving::Gone(this);
}

HRESULT ObjectClass::Load(IStream* stream) {
    // Its image writes its fields unfiled: until the load files them again, ends walk the list.
    Object_Fields_Unfiled();
    HRESULT const result = AbstractClass::Load(stream);
    if (FAILED(result)) return result;
    // A height the fall can reach: beyond it the sums over the height and the ground overflow.
    Location.Z = std::clamp(Location.Z, INT_MIN / 2, INT_MAX / 2);
    Swizzle_Saved(this, NextObject);
    Swizzle_Saved(this, AttachedTag);
    // The bomb's own record names what it sticks to; a fixed-up link could name any kind of thing,
    // and the object would disarm it when it ends.
    AttachedBomb = nullptr;
#if TV2_EDITION_QM
    Swizzle_Saved(this, Parachute);
#endif
    AmbientSoundController.Init();
    CustomSoundController.Init();
    LineTrail = nullptr;
    return S_OK;
}

void ObjectClass::Detach(AbstractClass const* thing, bool all) {
    if (thing == nullptr) return;
    if (AttachedTag == thing) {
        if (thing->Fetch_RTTI() == RTTI_TAG) AttachedTag->AttachCount--;
        AttachedTag = nullptr;
    }
    if (all && NextObject == thing) {
        NextObject = thing->Is_Object_Kind() ? static_cast<ObjectClass const*>(thing)->NextObject : nullptr;
        if (thing->Is_Object_Kind())
            CellClass::Crowded_Chain_Unlinked(static_cast<ObjectClass const*>(thing));
    }
#if TV2_EDITION_QM
    if (Parachute == thing) Parachute = nullptr;
#endif
}

bool ObjectClass::Detach_Changes(AbstractClass const* thing, bool all) const {
    if (thing == nullptr) return false;
    if (AttachedTag == thing || (all && NextObject == thing)) return true;
#if TV2_EDITION_QM
    if (Parachute == thing) return true;
#endif
    return false;
}

void ObjectClass::Compute_CRC(CRCEngine& crc) const {
    AbstractClass::Compute_CRC(crc);
    if (NextObject != nullptr) crc(Thing_At(NextObject)->ID);
    if (AttachedTag != nullptr) crc(Thing_At(AttachedTag)->ID);
    crc(Strength);
    crc(IsOnMap);
    // What only one player's screen shows stays out of a network game's check.
    if (!Network_Game()) {
        crc(NeedsRedraw);
        crc(IsSelected);
    }
    crc(IsInLimbo);
    crc(HasParachute);
    crc(OnBridge);
    crc(IsFalling);
    crc(DiesOnLanding);
    crc(IsAlive);
    crc(Location.X);
    crc(Location.Y);
    crc(Location.Z);
}

bool ObjectClass::Is_Inactive() const {
    return !IsAlive;
}

Coord ObjectClass::Center_Coord() const {
    return Location;
}

bool ObjectClass::On_Ground() const {
    return IsOnMap && Get_Height_AGL() < 2 * LEVEL_LEPTON_H;
}

bool ObjectClass::In_Air() const {
    return IsOnMap && Get_Height_AGL() >= 2 * LEVEL_LEPTON_H;
}

// ---- Type and kind ----

ObjectTypeClass const* ObjectClass::Class_Of() const {
    return nullptr;
}

TechnoTypeClass const* ObjectClass::Techno_Type_Class() const {
    return nullptr;
}

bool ObjectClass::Is_Players_Army() const {
    return false;
}

unsigned ObjectClass::Get_Ownable() const {
    return 0x7FFFFFFF;
}

char const* ObjectClass::Full_Name() const {
    return "No name";
}

ShapeSet const* ObjectClass::Get_Image_Data() const {
    ObjectTypeClass const* type = Class_Of();
    return type != nullptr ? type->Get_Image_Data() : nullptr;
}

Cell const* ObjectClass::Occupy_List(bool placement) const {
    static Cell const none[] = {CELL_LIST_END};
    ObjectTypeClass const* type = Class_Of();
    return type != nullptr ? type->Occupy_List(placement) : none;
}

bool ObjectClass::Can_Player_Move() const {
    return false;
}

bool ObjectClass::Can_Player_Fire() const {
    return false;
}

bool ObjectClass::IsDisguisedAs(HouseClass const*) const {
    return false;
}

HouseClass* ObjectClass::GetDisguiseHouse(bool) const {
    return nullptr;
}

int ObjectClass::GetRemapColour() const {
    return 0;
}

bool ObjectClass::IsBeingWarpedOut() const {
    return false;
}

bool ObjectClass::IsIronCurtained() const {
    return false;
}

int ObjectClass::Get_Mission() const {
    return MISSION_NONE;
}

bool ObjectClass::Revealed(HouseClass* house) {
    return house != nullptr;
}

bool ObjectClass::Can_Repair() const {
    return false;
}

bool ObjectClass::Can_Demolish() const {
    return false;
}

bool ObjectClass::IsDisguised() const {
    return false;
}

ObjectTypeClass const* ObjectClass::GetDisguise(bool) const {
    return nullptr;
}

#if TV2_EDITION_QM
void ObjectClass::AnimPointerExpired(AnimClass* anim) {
    if (anim != nullptr && Parachute == anim) Parachute = nullptr;
}

bool ObjectClass::Considered_Vehicle() const {
    return Get_Height_AGL() >= -19;
}

bool ObjectClass::IsStrange() const {
    return false;
}
#else
bool ObjectClass::Not_Underground() const {
    return Get_Height_AGL() >= -19;
}

bool ObjectClass::Considered_Vehicle() const {
    return false;
}
#endif

VisualType ObjectClass::Visual_Character(bool, HouseClass const*) const {
    return VISUAL_SOLID;
}

ActionType ObjectClass::What_Action(ObjectClass const*, bool) const {
    return ACTION_NONE;
}

ActionType ObjectClass::What_Action(Cell const&, bool, bool) const {
    return ACTION_NONE;
}

bool ObjectClass::Active_Click_With(ActionType, ObjectClass*, bool) {
    return false;
}

bool ObjectClass::Active_Click_With(ActionType, Cell const&, Cell const&, bool) {
    return false;
}

#if TV2_EDITION_QM
int ObjectClass::Exit_Object(TechnoClass*, Cell const&) {
    return 0;
}

void ObjectClass::IronCurtain(int, HouseClass*, bool) {}

void ObjectClass::StopAirstrikeTimer() {}

void ObjectClass::StartAirstrikeTimer(int) {}

void ObjectClass::Destroy() {}
#else
int ObjectClass::Exit_Object(TechnoClass*) {
    return 0;
}

void ObjectClass::IronCurtain(int) {}
#endif

bool ObjectClass::In_Range(Coord const&, int) const {
    return false;
}

int ObjectClass::Weapon_Range(int) const {
    return 0;
}

void ObjectClass::Scatter(Coord const&, bool, bool) {}

bool ObjectClass::Catch_Fire() {
    return false;
}

void ObjectClass::Fire_Out() {}

int ObjectClass::Value() const {
    return 0;
}

void ObjectClass::Assign_Mission(MissionType) {}

void ObjectClass::Repair(int) {}

void ObjectClass::Sell_Back(int) {}

void ObjectClass::Set_Waypoint_Path(int, char) {}

MoveType ObjectClass::Can_Reach(CellClass const*, FacingType, int&, bool&, CellClass const*) const {
    return MOVE_OK;
}

bool ObjectClass::IsWarpingIn() const {
    return false;
}

bool ObjectClass::IsWarpingSomethingOut() const {
    return false;
}

bool ObjectClass::IsNotWarping() const {
    return true;
}

void ObjectClass::Look(bool, bool) {}

void ObjectClass::Draw_Pre_Render(Point2D const&, TRect<int> const&) const {}

void ObjectClass::Draw_Post_Render(Point2D const&, TRect<int> const&) const {}

void ObjectClass::Draw_Radial_Indicator(unsigned) {}

bool ObjectClass::Is_Type_Named(char const* name) const {
    ObjectTypeClass const* type = Class_Of();
    return type != nullptr && *type == name;
}

BuildingClass* ObjectClass::Who_Can_Build_Me(bool ignore_docking, bool require_on) const {
    ObjectTypeClass const* type = Class_Of();
    return type != nullptr ? type->Who_Can_Build_Me(ignore_docking, require_on, false, Owner_HouseClass())
                           : nullptr;
}

// ---- Placement ----

bool ObjectClass::Mark(MarkType mark) {
    if (IsInLimbo) return false;
    switch (int(mark)) {
    case MARK_CHANGE:
        if (!IsOnMap || NeedsRedraw) return false;
        Mark_For_Redraw();
        return true;
    case MARK_DOWN:
    case 3:
        if (IsOnMap) return false;
        IsOnMap = true;
        Mark_For_Redraw();
        return true;
    case MARK_UP:
        if (!IsOnMap) return false;
        IsOnMap = false;
        return true;
    default:
        return false;
    }
}

bool ObjectClass::Limbo() {
    if (!GameActive || IsInLimbo) return false;
    Unselect();
    Detach_All(true);
    Mark(MARK_UP);
    Map.Remove(this);
    AmbientSoundController.Stop();
    CustomSoundController.End();
    ObjectTypeClass const* type = Class_Of();
    if (type != nullptr && type->JoinsLogicList && !(Network_Game() && ID == -2)) Logic.Remove(this);
    if (type != nullptr && type->AlphaImageData != nullptr && TacticalMap != nullptr) {
        Point2D const at = Image_Origin(this, type->AlphaImageData);
        TacticalMap->Register_Dirty_Area(
            {at.X, at.Y, type->AlphaImageData->Width, type->AlphaImageData->Height}, false);
    }
    Hidden();
    NeedsRedraw = false;
    IsInLimbo = true;
    return true;
}

bool ObjectClass::Unlimbo(Coord const& coord, DirType) {
#if TV2_EDITION_QM
    if (coord == COORD_NONE) return false;
#endif
    if (!GameActive || !IsInLimbo || IsOnMap) return false;
    if (!ScenarioInit) {
        CellClass const* cell = &Map[coord];
        if (Can_Enter_Cell(cell, FACING_NONE, -1, nullptr, false) != MOVE_OK) return false;
    }
    NeedsRedraw = false;
    IsInLimbo = false;
    ObjectTypeClass const* type = Class_Of();
    Set_Coord(type != nullptr ? type->Coord_Fixup(coord) : coord);
    if (!Mark(MARK_DOWN)) {
        IsInLimbo = true;
        return false;
    }
    if (!IsAlive) return true;
    if (In_Which_Layer() != LAYER_NONE) Map.Submit(this);
    if (type != nullptr && type->JoinsLogicList && !(Network_Game() && ID == -2)) {
        // Of the terrain objects only those that spread the resource tick.
        if (Fetch_RTTI() != RTTI_TERRAIN || static_cast<TerrainTypeClass const*>(type)->IsSpawnsVerdite)
            Logic.Submit(this, false);
    }
    if (type != nullptr && type->AlphaImageData != nullptr) {
        Point2D at = Image_Origin(this, type->AlphaImageData);
        at.X += TacticalRect.X;
        at.Y += TacticalRect.Y;
        New_Alpha_Shape(this, at.X, at.Y);
        if (!ScenarioInit && TacticalMap != nullptr) {
            TacticalMap->Register_Dirty_Area(
                {at.X, at.Y, type->AlphaImageData->Width, type->AlphaImageData->Height}, false);
        }
    }
    if (type != nullptr && type->UseLineTrail) {
        RGBClass color = type->LineTrailColor;
        if (Rule != nullptr) {
            RGBClass const& over = Rule->LineTrailColorOverride;
            if (over.Red != 0 || over.Green != 0 || over.Blue != 0) color = over;
        }
        LineTrail = New_Line_Trail(color, type->LineTrailColorDecrement, this);
    }
    return true;
}

void ObjectClass::Detach_All(bool all) {
    Clear_Line_Trail();
    if (all) {
        Unselect();
    } else {
        HouseClass const* house = Owner_HouseClass();
        bool const own = house != nullptr && house->Is_Player_Control();
        bool const sensed = Is_Techno_Kind() && static_cast<TechnoClass const*>(this)->Is_Sensed_By_Player();
        if (!own && !sensed) Unselect();
    }
    if (Map.Object_To_Follow() == this) Map.Set_To_Follow(nullptr);
    Detach_This_From_All(this, all);
}

MoveType ObjectClass::Can_Enter_Cell(CellClass const*, FacingType, int, CellClass const*, bool) const {
    return MOVE_OK;
}

void ObjectClass::Per_Cell_Process(PCPType) {}

void ObjectClass::Hidden() {}

int ObjectClass::Receive_Message(ObjectClass*, int message, long&) {
    if (message == RADIO_NEED_REPAIR) {
        double const green = Rule != nullptr ? Rule->ConditionGreen : 1.0;
        return Get_Health_Ratio() >= green ? RADIO_REFUSED : RADIO_ROGER;
    }
    if (message == RADIO_REDRAW) {
        Mark(MARK_CHANGE);
        return RADIO_ROGER;
    }
    return RADIO_NONE;
}

void ObjectClass::Delete_Me() {
    if (AttachedBomb != nullptr) AttachedBomb->Disarm();
#if TV2_EDITION_QM
    if (Is_Techno_Kind()) static_cast<TechnoClass*>(this)->Kill_Cargo(nullptr);
#endif
    Detach_This_From_All(this, true);
    Limbo();
    IsAlive = false;
    ObjectsToDelete.Add(this);
}

void ObjectClass::AI() {
    if (!IsInLimbo) {
        ObjectTypeClass const* type = Class_Of();
        if (type != nullptr && type->AmbientSound != -1)
            VocClass::PlayAt(type->AmbientSound, Location, &AmbientSoundController);
        if (CustomSound != -1) VocClass::PlayAt(CustomSound, Location, &CustomSoundController);
    }
    if (!IsFalling) return;

    LayerType const layer = In_Which_Layer();
    bool const on_map = IsOnMap;
    if (on_map) Mark(MARK_UP);
    // Held within the coordinate's range: a loaded height and rate may be anything.
    long long const z = static_cast<long long>(Location.Z) + FallRate;
    Location.Z = static_cast<int>(std::clamp<long long>(z, INT_MIN / 2, INT_MAX / 2));
    if (on_map) Mark(MARK_DOWN);

    if (Get_Height_AGL() <= 0) {
        Set_Height_AGL(0);
        IsFalling = false;
        Per_Cell_Process(PCP_END);
#if TV2_EDITION_QM
        if (Parachute != nullptr && Thing_At(Parachute)->Fetch_RTTI() == RTTI_ANIM) Parachute->Stop_Looping();
#else
        Shorten_Attached_Anims(this);
#endif
    }
    if (IsInLimbo) {
        Map.Remove(this);
        return;
    }

    int const slowest = HasParachute ? (Rule != nullptr ? Rule->ParachuteMaxFallRate : -3)
                                     : (Rule != nullptr ? Rule->NoParachuteMaxFallRate : -100);
    int rate = HasParachute ? FallRate - 1 : int(std::trunc(double(FallRate) - 1.4));
    if (rate < slowest) rate = slowest;
    FallRate = rate;

    if (In_Which_Layer() != layer) {
        Map.Remove(this);
        Map.Submit(this);
    }
    if (IsFalling) return;
    if (DiesOnLanding && Strength >= 1) {
        int damage = Strength;
        Take_Damage(damage, 0, Rule != nullptr ? Rule->C4Warhead : nullptr, nullptr, true);
    }
}

void ObjectClass::Fall_From_Height() {
    IsFalling = true;
    DiesOnLanding = true;
    Mark(MARK_UP);
    Map.Remove(this);
    OnBridge = false;
    Map.Submit(this);
    Mark(MARK_DOWN);
    if (Is_Foot_Kind()) Locomotor_Release_Occupation(static_cast<FootClass*>(this));
}

bool ObjectClass::Paradrop(Coord const& coord) {
    if (!Map.In_Local_Radar(coord)) return false;
    IsFalling = true;
    CellClass* cell = &Map[coord];
    if (cell->Flags & CellClass::FLAG_BRIDGE_OWNER) {
        OnBridge = true;
        if (!(cell->Flags & CellClass::FLAG_BRIDGE_HERE)) return false;
    }
    if (Is_Techno_Kind()) {
        TechnoTypeClass const* type = Techno_Type_Class();
        if (type != nullptr) {
            int const zone = Map.Get_Cell_Zone(&cell->CellID, type->MovementZone, OnBridge);
            if (!cell->Is_Clear_To_Move(type->SpeedType, false, false, zone, type->MovementZone, -1, true))
                return false;
        }
    }
    if (!Unlimbo(coord, DirType::From_Dir256(128))) return false;
    Set_Coord(coord);
    if (Rule == nullptr) return true;
    bool const bullet = Fetch_RTTI() == RTTI_BULLET;
    Coord const at = bullet ? coord : Coord(coord.X, coord.Y, coord.Z + 75);
    AnimClass* chute = New_Anim(bullet ? Rule->BombParachute : Rule->Parachute, at);
#if TV2_EDITION_QM
    if (!bullet) Parachute = chute;
#endif
    if (chute != nullptr) {
        chute->Attach_To(this);
        if (!bullet) chute->Set_Remap_And_Light(GetRemapColour(), Get_Cell_Ptr());
    }
    return true;
}

bool ObjectClass::Attach_Tag(TagClass* tag) {
    if (TagClass* old = Valid_Tag(AttachedTag)) old->AttachCount--;
    AttachedTag = tag;
    if (tag != nullptr) tag->AttachCount++;
    return tag != nullptr;
}

void ObjectClass::Set_Ambient_Sound(int sound) {
    CustomSound = sound;
    if (sound == -1) CustomSoundController.End();
}

void ObjectClass::Clear_Line_Trail() {
    if (LineTrail != nullptr) LineTrail->Release_Owner();
    LineTrail = nullptr;
}

// ---- Strength and damage ----

// A type of no strength has no ratio: 0, as for a dead object.
double ObjectClass::Get_Health_Ratio() const {
    ObjectTypeClass const* type = Class_Of();
    if (type == nullptr || type->Strength == 0) return 0.0;
    return double(Strength) / double(type->Strength);
}

void ObjectClass::Set_Health_Ratio(double ratio) {
    ObjectTypeClass const* type = Class_Of();
    if (ratio <= 0.0 || type == nullptr || type->Strength == 0) {
        Strength = 0;
        return;
    }
    int const strength = int(double(type->Strength) * ratio);
    Strength = strength < 1 ? 1 : strength;
}

bool ObjectClass::Is_Red_HP() const {
    double const red = Rule != nullptr ? Rule->ConditionRed : 0.25;
    return Get_Health_Ratio() <= red && Strength > 0;
}

bool ObjectClass::Is_Yellow_HP() const {
    double const red = Rule != nullptr ? Rule->ConditionRed : 0.25;
    double const yellow = Rule != nullptr ? Rule->ConditionYellow : 0.5;
    double const ratio = Get_Health_Ratio();
    return red < ratio && ratio <= yellow;
}

bool ObjectClass::Is_Green_HP() const {
    double const yellow = Rule != nullptr ? Rule->ConditionYellow : 0.5;
    return Get_Health_Ratio() > yellow;
}

int ObjectClass::GetHealthStatus() const {
    if (Strength <= 0) return 2;
    if (Is_Red_HP()) return 0;
    if (Is_Yellow_HP()) return 1;
    return 2;
}

#if TV2_EDITION_QM
ResultType ObjectClass::Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead,
                                    TechnoClass* source, bool ignore_defenses, bool,
                                    HouseClass* source_house) {
#else
ResultType ObjectClass::Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead,
                                    TechnoClass* source, bool ignore_defenses, bool) {
#endif
    if (Strength < 1 || damage == 0) return RESULT_NONE;
    ObjectTypeClass const* type = Class_Of();
    if (!ignore_defenses) {
        if (type != nullptr && type->Immune) return RESULT_NONE;
        damage = Modify_Damage(damage, warhead, type != nullptr ? type->Armor : ARMOR_NONE, distance);
    }
    int const full = type != nullptr ? type->Strength : 0;
    int const old = Strength;

    bool forced = false;
#if TV2_EDITION_QM
    if (Fetch_RTTI() == RTTI_BUILDING) {
        BuildingTypeClass const* building = static_cast<BuildingTypeClass const*>(Class_Of());
        if (building != nullptr && !building->CanC4) {
            if (damage < 1) damage = 1;
            forced = true;
        }
    }
#endif
    if (!forced) {
        if (damage == 0) return RESULT_NONE;
        if (damage < 0) {
            int healed = old - damage;
            if (healed > full) healed = full;
            if (healed != Strength) {
                Strength = healed;
                Clicked_As_Target(7);
            }
            return RESULT_NONE;
        }
    }

    ResultType result = RESULT_DAMAGED;
    if (damage >= old) {
        damage = old;
    } else if (old >= (full >> 1) && old - damage < (full >> 1)) {
        result = RESULT_BELOW_HALF;
    }
    double const red = double(full) * (Rule != nullptr ? Rule->ConditionRed : 0.25);
    if (double(old) > red && double(old - damage) < red) result = RESULT_BELOW_RED;
    Strength = old - damage;

    if (Strength <= 0 && !ignore_defenses && Fetch_RTTI() == RTTI_INFANTRY) {
        InfantryClass* infantry = static_cast<InfantryClass*>(this);
        TechnoTypeClass const* techno = Techno_Type_Class();
        if (techno != nullptr && techno->IsCyborg && !infantry->WasSpared) {
            New_Anim(Rule != nullptr ? Rule->InfantryExplode : nullptr, Location);
            int const quarter = int(double(full) * 0.25);
            Strength = quarter < 1 ? 1 : quarter;
            infantry->WasSpared = true;
            infantry->Do_Action(6, true, false);
            result = RESULT_BELOW_RED;
        }
    }
    int const settled = Strength;

    auto spring = [this](int event, TechnoClass* attacker) {
        if (TagClass* tag = Valid_Tag(AttachedTag)) tag->Spring(event, this, CELL_NONE, false, attacker);
        return IsAlive;
    };
    if (result == RESULT_BELOW_HALF) {
        if (source != nullptr && !spring(39, nullptr)) return RESULT_GONE;
        if (!spring(42, nullptr)) return RESULT_GONE;
    }
    if (result == RESULT_BELOW_RED) {
        if (source != nullptr && !spring(40, nullptr)) return RESULT_GONE;
        if (!spring(43, nullptr)) return RESULT_GONE;
    }
    if (settled != old && old == full) {
        if (source != nullptr && !spring(38, nullptr)) return RESULT_GONE;
        if (!spring(41, nullptr)) return RESULT_GONE;
        if (source != nullptr && !spring(41, source)) return RESULT_GONE;
    }

    bool destroyed = false;
    if (settled < 1 && Strength == 0) {
#if TV2_EDITION_QM
        if (source_house == nullptr || (source != nullptr && source->House == source_house)) {
            RegisterDestruction(source);
        } else {
            Record_The_Kill(source_house);
        }
#else
        Record_The_Kill(source);
#endif
        Detach_All(true);
        result = RESULT_DESTROYED;
        destroyed = true;
    } else if (settled >= 1 && Strength <= 0) {
        return RESULT_GONE;
    }

    if (source != nullptr && !destroyed) {
        if (TagClass* tag = IsAlive ? Valid_Tag(AttachedTag) : nullptr)
            tag->Spring(6, this, CELL_NONE, false, source);
        if (TagClass* tag = IsAlive ? Valid_Tag(AttachedTag) : nullptr)
            tag->Spring(44, this, CELL_NONE, false, source);
        if (!IsAlive) return result;
    }
    if (IsSelected) Mark(MARK_CHANGE);
    return result;
}

#if TV2_EDITION_QM
void ObjectClass::Record_The_Kill(HouseClass*) {}

void ObjectClass::RegisterDestruction(TechnoClass*) {}
#else
void ObjectClass::Record_The_Kill(TechnoClass*) {}
#endif

void ObjectClass::Clicked_As_Target(int) {}

// ---- Selection and drawing ----

bool ObjectClass::Select() {
    if (!Debug_Map && (IsInLimbo || IsSelected || !CanBeSelected())) return false;
#if TV2_EDITION_QM
    if (Is_Techno_Kind() && IsBeingWarpedOut()) return false;
#endif
    if (Map.PendingObjectType != nullptr) return false;

    // A selection of someone else's, or of the player's own when this is not, starts again; the
    // own house is asked only when the selection is the player's.
    if (CurrentObject.Count() > 0) {
        HouseClass const* first = CurrentObject[0]->Owner_HouseClass();
        if (first == nullptr || !first->Is_Player_Control()) {
            Unselect_All();
        } else {
            HouseClass const* house = Owner_HouseClass();
            if (house != first && (house == nullptr || !house->Is_Player_Control())) Unselect_All();
        }
    }
    TechnoTypeClass const* techno = Is_Techno_Kind() ? Techno_Type_Class() : nullptr;
    if (techno != nullptr && techno->HasDamagingPrimary) {
        CurrentObject.Add_Head(this);
    } else {
        CurrentObject.Add(this);
    }
    Set_Type_Select_Mode(0);
    IsSelected = true;
    return true;
}

// Set by Unselect_All to the slot it takes from, so that emptying the list from its end does not
// search it from the front for every object.
int SelectionLeaveSlot = -1;

void ObjectClass::Unselect() {
    if (!IsSelected) return;
    int const slot = SelectionLeaveSlot;
    if (slot >= 0 && slot < CurrentObject.Count() && CurrentObject[slot] == this) {
        CurrentObject.Delete_Index(slot);
    } else {
        CurrentObject.Delete(this);
    }
    IsSelected = false;
    if (Map.IsFollowing && Map.FollowObject == this) Map.Set_To_Follow(nullptr);
}

bool ObjectClass::CanBeSelected() const {
    if (PlayerPtr != nullptr && IsDisguisedAs(PlayerPtr) && GetDisguiseHouse(true) == nullptr) return false;
    ObjectTypeClass const* type = Class_Of();
    return type == nullptr || type->Selectable;
}

bool ObjectClass::CanBeSelectedNow() const {
    return CanBeSelected();
}

TRect<int> ObjectClass::Get_Visual_Rect() const {
    ShapeSet const* shape = Get_Image_Data();
    if (shape == nullptr) return RECT_NONE;
    Point2D const at = Image_Origin(this, shape);
    TRect<int> const rect = shape->GetFrameBounds(0) + at;
    TRect<int> const view{0, 0, TacticalRect.Width, TacticalRect.Height};
    if (!rect.Is_Overlapping(view)) return RECT_NONE;
    return rect;
}

TRect<int> ObjectClass::Get_Render_Rect() const {
    ShapeSet const* shape = Get_Image_Data();
    if (shape == nullptr) return RECT_NONE;
    int frame = 0;
    BuildingTypeClass const* building =
        Fetch_RTTI() == RTTI_BUILDING ? static_cast<BuildingTypeClass const*>(Class_Of()) : nullptr;
    if (building != nullptr && building->FirestormWall) frame = 15;
    TRect<int> rect = Union(shape->GetFrameBounds(frame), shape->GetFrameBounds(frame + shape->Frames / 2));
    if (building != nullptr && building->BibShape != nullptr)
        rect = Union(rect, building->BibShape->GetFrameBounds(0));
    return rect + Image_Origin(this, shape);
}

bool ObjectClass::Render(TRect<int>& rect, bool force, bool) {
    if (!Debug_Map && MainWindow != nullptr) {
        if (IsInLimbo) return false;
        if (!force && !NeedsRedraw) return false;
    }
    NeedsRedraw = false;
    Point2D pixel{0, 0};
    bool const visible = TacticalMap != nullptr && TacticalMap->Coord_To_Pixel(Render_Coord(), pixel);
    if (!visible && Fetch_RTTI() != RTTI_PARTICLESYSTEM) return false;
    rect = Intersect(rect, TacticalRect);
    if (TacticalRect.X < rect.X) pixel.X -= rect.X - TacticalRect.X;
    if (TacticalRect.Y < rect.Y) pixel.Y -= rect.Y - TacticalRect.Y;
    Draw_It(pixel, rect);
    return true;
}

void ObjectClass::Draw_It(Point2D const&, TRect<int> const&) {}

void ObjectClass::Editor_Draw_It(Point2D const& pixel, TRect<int> const& clip) {
    Draw_It(pixel, clip);
}

void ObjectClass::Mark_For_Redraw() {
    if (NeedsRedraw) return;
    NeedsRedraw = true;
    Map.Flag_To_Redraw(0);
}

// ---- Geometry ----

int ObjectClass::Get_Height() const {
    return Location.Z;
}

int ObjectClass::Get_Height_AGL() const {
    return Location.Z - (Map.Get_Height_GL(Location) + (OnBridge ? BRIDGE_LEPTON_HEIGHT : 0));
}

void ObjectClass::Set_Height_AGL(int height) {
    bool const on_map = IsOnMap;
    if (on_map) Mark(MARK_UP);
    Location.Z = height + Map.Get_Height_GL(Location) + (OnBridge ? BRIDGE_LEPTON_HEIGHT : 0);
    if (on_map) Mark(MARK_DOWN);
}

void ObjectClass::Set_Height(int z) {
    bool const on_map = IsOnMap;
    if (on_map) Mark(MARK_UP);
    Location.Z = z;
    if (on_map) Mark(MARK_DOWN);
}

int ObjectClass::Get_Cell_Height() const {
    return Map[Location].Level + (OnBridge ? 4 : 0);
}

Cell ObjectClass::Get_Cell() const {
    return Cell(short(Location.X / 256), short(Location.Y / 256));
}

CellClass* ObjectClass::Get_Cell_Ptr() const {
    return &Map[Location];
}

Cell ObjectClass::Get_Target_Cell() const {
    Coord const target = Destination_Coord(nullptr);
    return Cell(short(target.X / 256), short(target.Y / 256));
}

CellClass* ObjectClass::Get_Target_Cell_Ptr() const {
    return &Map[Get_Target_Cell()];
}

LayerType ObjectClass::In_Which_Layer() const {
    if (!In_Air()) return LAYER_GROUND;
    int const cruise = Rule != nullptr ? Rule->CruiseHeight : 400;
    return Get_Height_AGL() < cruise ? LAYER_AIR : LAYER_TOP;
}

namespace {

void Occupy_Bit(Coord const& coord, bool set) {
    CellClass& cell = Map[coord];
    bool const upper = (cell.Flags & CellClass::FLAG_BRIDGE_OWNER) &&
                       coord.Z >= Map.Get_Height_GL(coord) + BRIDGE_LEPTON_HEIGHT;
    if (upper) {
        cell.AltOccupationFlags =
            set ? (cell.AltOccupationFlags | 0x40u) : (cell.AltOccupationFlags & ~0x40u);
    } else {
        cell.OccupationFlags = set ? (cell.OccupationFlags | 0x40u) : (cell.OccupationFlags & ~0x40u);
    }
}

} // namespace

void ObjectClass::Set_Occupy_Bit(Coord const& coord) {
    Occupy_Bit(coord, true);
}

void ObjectClass::Clear_Occupy_Bit(Coord const& coord) {
    Occupy_Bit(coord, false);
}

bool ObjectClass::Is_Moving_Onto_Bridge(TechnoClass const* techno) const {
    Coord const destination = Destination_Coord(techno);
    int const to = Map.Get_Height_GL(destination);
    int const here = Map.Get_Height_GL(Location);
    if (OnBridge) return !(to - here > 3 * LEVEL_LEPTON_H);
    return here - to > 3 * LEVEL_LEPTON_H && (Map[destination].Flags & CellClass::FLAG_BRIDGE_OWNER);
}

void ObjectClass::Set_Coord(Coord const& coord) {
    Location = coord;
}

Coord ObjectClass::Target_Coord() const {
    return Center_Coord();
}

Coord ObjectClass::Render_Coord() const {
    return Center_Coord();
}

Coord ObjectClass::Exit_Coord() const {
    return Center_Coord();
}

Coord ObjectClass::Docking_Coord() const {
    return Center_Coord();
}

#if TV2_EDITION_QM
Coord ObjectClass::Fire_Coord(int, TPoint3D<int> const&) const {
#else
Coord ObjectClass::Fire_Coord(int) const {
#endif
    Coord coord = Center_Coord();
    coord.Z += 50;
    return coord;
}

int ObjectClass::Sort_Y() const {
    Coord const coord = Render_Coord();
    return coord.X + coord.Y;
}

void ObjectClass::Move(int facing) {
    Mark(MARK_UP);
    Coord const step = AdjacentPoint[facing & 7];
    Coord const to = Location + step;
    if (Can_Enter_Cell(&Map[to], FacingType(facing & 7), -1, nullptr, true) == MOVE_OK) Set_Coord(to);
    Mark(MARK_DOWN);
}

int ObjectClass::Distance(AbstractClass const* other) const {
    if (other == nullptr) return 0;
    Coord const a = Center_Coord();
    Coord const b = other->Center_Coord();
    double const dx = double(a.X) - double(b.X);
    double const dy = double(a.Y) - double(b.Y);
    double const dz = double(a.Z) - double(b.Z);
    int distance = fastmath::Trunc32(fastmath::sqrt(dx * dx + dy * dy + dz * dz));
    if (other->Fetch_RTTI() == RTTI_BUILDING && other->Is_Object_Kind()) {
        BuildingTypeClass const* type =
            static_cast<BuildingTypeClass const*>(static_cast<ObjectClass const*>(other)->Class_Of());
        if (type != nullptr) distance -= (type->Width() + type->Height()) * 64;
        if (distance < 0) distance = 0;
    }
    return distance;
}

int ObjectClass::Planar_Distance(AbstractClass const* other) const {
    if (other == nullptr) return 0;
    Coord const a = Center_Coord();
    Coord const b = other->Center_Coord();
    double const dx = double(a.X) - double(b.X);
    double const dy = double(a.Y) - double(b.Y);
    return fastmath::Trunc32(fastmath::sqrt(dx * dx + dy * dy));
}

int ObjectClass::Relative_Distance(AbstractClass const* other) const {
    if (other == nullptr) return 0;
    return Relative_Distance(other->Center_Coord());
}

int ObjectClass::Relative_Distance(Coord const& coord) const {
    Coord const here = Center_Coord();
    unsigned const dx = unsigned(here.X) - unsigned(coord.X);
    unsigned const dy = unsigned(here.Y) - unsigned(coord.Y);
    return int(dx * dx + dy * dy);
}

TRect<int> Vector_Rect(DynamicVectorClass<ObjectClass*> const& list) {
    if (list.Count() == 0) return {0, 0, 0, 0};
    Coord const first = list[0]->Location;
    int left = first.X, right = first.X, top = first.Y, bottom = first.Y;
    for (int i = 1; i < list.Count(); i++) {
        Coord const at = list[i]->Location;
        if (at.X < left) left = at.X;
        if (at.X > right) right = at.X;
        if (at.Y < top) top = at.Y;
        if (at.Y > bottom) bottom = at.Y;
    }
    return {left, top, right - left, bottom - top};
}

Coord Vector_Center(DynamicVectorClass<ObjectClass*> const& list) {
    int const count = list.Count();
    if (count == 0) return Coord(0, 0, 0);
    long long x = 0, y = 0, z = 0;
    for (int i = 0; i < count; i++) {
        x += list[i]->Location.X;
        y += list[i]->Location.Y;
        z += list[i]->Location.Z;
    }
    return Coord(int(x / count), int(y / count), int(z / count));
}

ObjectClass* Vector_Closest_Object(DynamicVectorClass<ObjectClass*> const& list, Coord const& coord) {
    ObjectClass* best = nullptr;
    int best_distance = 0;
    for (int i = list.Count() - 1; i >= 0; i--) {
        Coord const at = list[i]->Location;
        double const dx = double(at.X) - double(coord.X);
        double const dy = double(at.Y) - double(coord.Y);
        double const dz = double(at.Z) - double(coord.Z);
        int const distance = fastmath::Trunc32(fastmath::sqrt(dx * dx + dy * dy + dz * dz));
        if (best == nullptr || distance < best_distance) {
            best = list[i];
            best_distance = distance;
        }
    }
    return best;
}

void Keep_Loaded_Links(ObjectClass& object) {
    AbstractClass const* const next = object.NextObject;
    if (next != nullptr && !next->Is_Object_Kind()) object.NextObject = nullptr;
    void const* const tag = object.AttachedTag;
    if (tag != nullptr && static_cast<AbstractClass const*>(tag)->Fetch_RTTI() != RTTI_TAG)
        object.AttachedTag = nullptr;
    object.AttachedBomb = nullptr;
}
