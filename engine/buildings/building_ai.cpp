// A building's making and ending, and its frame: the working sound, damage fires, warp sparkle,
// cash, animations, the techno layer's frame, queued states, power recounts, the wreck's removal,
// repairs, the planted charge and the target it can no longer reach.
#include "buildings/building.h"

#include "buildings/building_local.h"
#include "buildings/builtype.h"
#include <algorithm>

#include "combat/temporal.h"
#include "display/tactical.h"
#include "map/cell.h"
#include "display/mouse.h"
#include "save/savemap.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "effects/lightsrc.h"
#include "objects/factory.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "frontend/options.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "sound/voc.h"
#include "originalsave.h"

namespace {

void Run_Techno_AI(BuildingClass& building) {
    // The qualified call bypasses virtual dispatch. An unqualified AI() would land in
    // BuildingClass::AI again and recurse without end.
    building.TechnoClass::AI();
}

bool Is_Ending_Mission(int mission) {
    return mission == MISSION_CONSTRUCTION || mission == MISSION_SELLING;
}

// One of the two sounds is enough, so the other may still be -1 when AI hands it to PlayAt.
bool Has_Working_Sounds(BuildingTypeClass const* type) {
    return type != nullptr && (type->WorkingSound != -1 || type->NotWorkingSound != -1);
}

// The state's frames, or none for a state outside the type's table.
AnimControlType const* State_Control(BuildingTypeClass const* type, BStateType state) {
    // Rejects negative states and BSTATE_COUNT itself before the table is indexed; callers must be
    // ready for null.
    if (type == nullptr || state < 0 || state >= BSTATE_COUNT) return nullptr;
    return &type->Anims[state];
}

// A bridge repair hut's charge takes the bridge it serves: the wooden one when a train-bridge tile
// or a wooden-bridge overlay lies within two cells, else the concrete one.
void Destroy_Served_Bridge(BuildingClass const& hut) {
    Cell const at = hut.Get_Cell();
    bool wooden = false;
    // Both loop conditions test the flag, so the 5 by 5 scan ends at the first match and a later
    // cell cannot overwrite it with false.
    for (int dy = -2; dy <= 2 && !wooden; dy++) {
        for (int dx = -2; dx <= 2 && !wooden; dx++) {
            Cell const cell(short(at.X + dx), short(at.Y + dy));
            if (!Map.Is_Valid(cell)) continue;
            CellClass const& here = Map[cell];
            wooden =
                here.Is_Tile_Train_Bridge() || (here.OverlayTypeIndex >= 74 && here.OverlayTypeIndex <= 101);
        }
    }
    if (wooden) {
        Map.DestroyWoodBridgeAt(at);
    } else {
        Map.DestroyConcreteBridgeAt(at);
    }
}

} // namespace

// BuildingClass::AI reaches the techno layer's frame through this pointer, so it can be
// redirected. It is called without a null check and must always hold a function.
void (*Building_Techno_AI)(BuildingClass& building) = Run_Techno_AI;

// Registers the building in the Buildings list, both pointer trackers and the target index. The
// destructor undoes each of these, so a new registration here needs its removal there.
BuildingClass::BuildingClass(BuildingTypeClass* type, HouseClass* house) : TechnoClass(house), Class(type) {
    if (type != nullptr) Strength = type->Strength;
    Buildings.Add(this);
    BarrelFacing.Set_Desired(DirType{16384, 0});
    // Left as the allocator gave them, a reused block could hold a live marker and a dead event.
    BuildupSound.Init();
    WorkingSoundLoop.Init();
    // Inside a constructor this runs BuildingClass::Init even for a derived object. It reads Class
    // and House, so both must be set by now.
    Init();
    FactoryPtrTracker.Add(this);
    AnimPtrTracker.Add(this);
    Enter_Target_Index(this);
    int const docks = type != nullptr ? type->NumberOfDocks : 0;
    // At least one link is reserved: 0 or 1 docks give 1, 3 docks give 3.
    SetLinkCount(docks > 1 ? docks : 1);
}

// Does none of the registration that the ordinary constructor does.
BuildingClass::BuildingClass(NoInitClass const& noinit) : TechnoClass(noinit) {}

// Releases what the building owns, takes it off the map and out of its house's counts, then
// removes it from the global lists. References held elsewhere are detached last, while the
// object's memory is still there.
BuildingClass::~BuildingClass() {
    tv2port_original_forget_kept_values(this, unsigned(sizeof(BuildingClass)));
    WorkingSoundLoop.Stop();
    WorkingSoundLoop.Release();
    BuildupSound.Stop();
    BuildupSound.Release();
    if (LightSource != nullptr) {
        LightSource->Disable(false);
        delete LightSource;
        LightSource = nullptr;
    }
    // Without a game running, Limbo keeps the searchlight.
    building_local::Delete_Spotlight(*this);
    // A building deleted on the map leaves its cells, its owner's lists and its counters; with
    // no game running the object layer refuses, so the footprint is lifted directly.
    Limbo();
    if (IsOnMap) Mark(MARK_UP);
    for (AnimClass*& anim : Anims) {
        // The slot is emptied before the delete, so code that runs during the animation's
        // destruction finds null and not a dying pointer.
        AnimClass* const gone = anim;
        anim = nullptr;
        delete gone;
    }
    if (Class != nullptr) Class->Free_Buildup_Data();
    Remove_Damage_Fires();
    if (GameActive && Class != nullptr && Class->CloakGenerator) {
        CloakGeneratorState = static_cast<unsigned char>(-1);
        Mark_For_Redraw();
        Cloaking_AI(true);
    }
#if TV2_EDITION_QM
    bool const granted = Class != nullptr && (FirstActiveSWIdx() != -1 || SecondActiveSWIdx() != -1);
#else
    bool const granted = Class != nullptr && (Fetch_Super_Weapon() != -1 || Fetch_Super_Weapon2() != -1);
#endif
    // The grant was worked out above from the building's own super weapon slots; the house
    // recounts here, after the Limbo call.
    if (granted && House != nullptr) House->Update_Present_Super_Weapons();
    if (GameActive && House != nullptr) {
        // A strength change that AI has not yet reported through LastStrength would be lost with
        // the building, so the recount is requested now.
        if (Strength != LastStrength) House->IsPowerRecalcNeeded = true;
        if (Class != nullptr) {
            // Counterpart of Tracking_Add in Init.
            House->Tracking_Remove(this);
            Limbo();
        }
    }
    // The building owns its factory object; deleting null is harmless when nothing is in
    // production.
    delete ActiveFactory;
    ActiveFactory = nullptr;
    FactoryPtrTracker.Delete(this);
    AnimPtrTracker.Delete(this);
    Leave_Target_Index(this);
    Leave_List(Buildings, static_cast<BuildingClass const*>(this));
#if TV2_EDITION_QM
    Leave_List(SecretLabs, static_cast<BuildingClass const*>(this));
#endif
    // A house remembers the building it lost last; not past its end.
    for (int i = 0; i < Houses.Count(); ++i)
        if (Houses[i] != nullptr && Houses[i]->CapturedBuilding == this)
            Houses[i]->CapturedBuilding = nullptr;
    Detach_This_From_All(this, true);
}

HRESULT BuildingClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_BuildingClass);
}

RTTIType BuildingClass::Fetch_RTTI() const {
    return RTTI_BUILDING;
}

int BuildingClass::Fetch_Object_Size() const {
    return sizeof(BuildingClass);
}

ObjectTypeClass const* BuildingClass::Class_Of() const {
    return Loaded_Of_Kind(Class, RTTI_BUILDINGTYPE);
}

TechnoTypeClass const* BuildingClass::Techno_Type_Class() const {
    return Loaded_Of_Kind(Class, RTTI_BUILDINGTYPE);
}

void BuildingClass::Init() {
    TechnoClass::Init();
    if (House != nullptr) {
        // Starts out as the owner's own house type index, or -1 when the house has no type, until
        // something else sets it.
        LastDamagingHouse =
            House->Class != nullptr ? HouseTypes.ID(const_cast<HouseTypeClass*>(House->Class)) : -1;
        House->Tracking_Add(this);
    }
    BuildingTypeClass const* const type = Class;
    if (type == nullptr) return;
    Strength = type->Strength;
    PredictedStrength = type->Strength;
    // An InitialAmmo of -1 means a full load. Zero is a real value and starts the building empty.
    Ammo = type->InitialAmmo == -1 ? type->Ammo : type->InitialAmmo;
    SecondaryFacing.Set_ROT(type->ROT);
    if (type->Buildup[0] != '\0') {
        // The buildup art is loaded on demand; a new building does not keep it loaded.
        const_cast<BuildingTypeClass*>(type)->Free_Buildup_Data();
        HasBuildup = true;
    } else {
        // A type without buildup art leaves HasBuildup alone and is marked as not sellable by the
        // AI.
        AISellable = false;
    }
    // The infiltration bonus reaches just those buildings that can turn into a unit and are
    // trainable and not naval.
    if (House != nullptr && House->WarFactoryInfiltrated && !type->Naval && type->Trainable &&
        type->UndeploysInto != nullptr) {
        Veterancy.Set_Veteran(true);
    }
#if TV2_EDITION_QM
    if (type->SecretLab) SecretLabs.Add(this);
#endif
}

ShapeSet const* BuildingClass::Get_Image_Data() const {
    if (Class == nullptr) return nullptr;
    // The buildup art serves during construction and until HasOpened is set, even if the state has
    // already moved on. The result can be null without a type.
    if (BState != BSTATE_CONSTRUCTION && HasOpened) return Class->Get_Image_Data();
    return const_cast<BuildingTypeClass*>(Class)->Get_Buildup_Data();
}

char const* BuildingClass::Full_Name() const {
    return TechnoClass::Full_Name();
}

#if TV2_EDITION_QM
bool BuildingClass::Ready_To_Next_Mission() const {
    return IsReadyToCommence;
}

int BuildingClass::Anti_Air() const {
    return Class != nullptr ? Class->AntiAirValue : 0;
}

int BuildingClass::Anti_Armor() const {
    return Class != nullptr ? Class->AntiArmorValue : 0;
}

int BuildingClass::Anti_Infantry() const {
    return Class != nullptr ? Class->AntiInfantryValue : 0;
}
#else
bool BuildingClass::Ready_To_Commence() const {
    return IsReadyToCommence;
}

namespace {

// Returns the first positive value, the building's own before its upgrades in slot order, and
// never a sum: own 0 with upgrades 0, 5 and 8 gives 5, own 3 gives 3. The member pointer lets the
// three defence queries share the search.
int Planner_Defense_Value(BuildingClass const& building, int BuildingTypeClass::*value) {
    if (building.Class != nullptr && building.Class->*value > 0) return building.Class->*value;
    for (BuildingTypeClass const* upgrade : building.Upgrades) {
        if (upgrade != nullptr && upgrade->*value > 0) return upgrade->*value;
    }
    return 0;
}

} // namespace

int BuildingClass::Anti_Air_Defense_Value() const {
    return Planner_Defense_Value(*this, &BuildingTypeClass::AntiAirValue);
}

int BuildingClass::Anti_Armor_Defense_Value() const {
    return Planner_Defense_Value(*this, &BuildingTypeClass::AntiArmorValue);
}

int BuildingClass::Anti_Infantry_Defense_Value() const {
    return Planner_Defense_Value(*this, &BuildingTypeClass::AntiInfantryValue);
}
#endif

// Normally just queues the state for AI to take up later in the frame. Construction, a building
// with no state yet, and scenario setup switch at once and clear the queue.
void BuildingClass::Begin_Mode(BStateType state) {
    QueuedBState = state;
    if (state != BSTATE_CONSTRUCTION && BState != BSTATE_NONE && !ScenarioInit) return;
    QueuedBState = BSTATE_NONE;
    BState = state;
    if (ScenarioInit && Class != nullptr) {
        static BAnimType const standing[] = {BANIM_IDLE, BANIM_ACTIVE_1, BANIM_ACTIVE_2, BANIM_ACTIVE_3,
                                             BANIM_ACTIVE_4};
        // Exactly at ConditionYellow already counts as damaged. Without rules the undamaged
        // animations are used.
        bool const damaged = Rule != nullptr && Get_Health_Ratio() <= Rule->ConditionYellow;
        for (BAnimType slot : standing) {
#if TV2_EDITION_QM
            Begin_Anim(slot, damaged, 0);
#else
            Begin_Anim(slot, damaged, Occupants.Count() > 0, 0);
#endif
        }
    }
    // The buildup's stage range comes from its shape, which drawing would otherwise load first:
    // a building out of view would then build up for longer, and network peers would part.
    if (state == BSTATE_CONSTRUCTION && Class != nullptr)
        const_cast<BuildingTypeClass*>(Class)->Get_Buildup_Data();
    AnimControlType const* const control = State_Control(Class, state);
    // The new state is already stored here; without a table entry just the stage keeps its old
    // rate and position.
    if (control == nullptr) return;
    int rate = control->Rate;
    // The player's speed option touches types marked Normalized, and never the construction rate.
    if (state != BSTATE_CONSTRUCTION && Class->Normalized) rate = Options.Normalize_Delay(rate);
    Stage.Set_Rate(rate);
    Stage.Set_Stage(control->Start);
}

// Runs one frame in a fixed order with several early exits: no type, a warp in progress, death in
// the techno layer, and zero strength. A step placed after one of these is skipped in such frames.
void BuildingClass::AI() {
    BuildingTypeClass const* const type = Class;
    if (type == nullptr) {
        Building_Techno_AI(*this);
        return;
    }
    int const mission = Get_Mission();

    // A building under construction or being sold counts as offline even with power, so its
    // working sound ends. WasOnline makes the block below run on the change alone.
    bool const online = IsPowerOnline() && !Is_Ending_Mission(mission);
    if (online != WasOnline) {
        if (Has_Working_Sounds(type)) {
            // The same handle serves both sounds, so the old loop is ended before the new one
            // takes it over.
            WorkingSoundLoop.End();
            VocClass::PlayAt(online ? type->WorkingSound : type->NotWorkingSound, Center_Coord(),
                             &WorkingSoundLoop);
        }
        Update_Power_State();
        WasOnline = online;
    } else if (Has_Working_Sounds(type)) {
        VocClass::UpdateAt(Center_Coord(), &WorkingSoundLoop);
    }

    if (Rule != nullptr) {
        // Occupiable buildings start to burn at the red threshold, others at yellow. DamageFiresOn
        // remembers the side, so fires are made or removed just on a crossing.
        double const threshold = type->CanBeOccupied ? Rule->ConditionRed : Rule->ConditionYellow;
        bool const burning = Get_Health_Ratio() <= threshold;
        if (burning != DamageFiresOn) {
            if (burning) {
                Create_Damage_Fires();
            } else {
                Remove_Damage_Fires();
            }
            DamageFiresOn = burning;
        }
    }

    TurretRotating = type->Turret ? SecondaryFacing.Is_Rotating() : 0;

    // Must run before the warp test: the early return there would otherwise skip it in the frames
    // when this building is being warped.
    if (TemporalTargetOf != nullptr) TemporalTargetOf->AI();

    // A warped building is frozen: it sparkles, drops its target and returns, so cash, missions,
    // repairs and the charge below all wait.
    if (IsBeingWarpedOut() || IsWarpingIn()) {
        AnimTypeClass* const sparkle =
            Rule != nullptr ? const_cast<AnimTypeClass*>(Rule->ChronoSparkle1) : nullptr;
        if (sparkle != nullptr) {
            if (type->MaxNumberOccupants <= 0) {
                if (Frame % 24 == 0) new AnimClass(sparkle, Center_Coord(), 0, 1, ShapeFlags_Type(0x600));
            } else {
                // Clamped to the size of the MuzzleFlash table, which is indexed in the loop.
                int const positions =
                    std::min(int(type->MaxNumberOccupants), int(BuildingTypeClass::MUZZLE_FLASH_COUNT));
                for (int i = 0; i < positions; i++) {
                    // Staggers the sparkles by one frame per position: position 0 fires at frame
                    // 24, position 1 at frame 23, position 2 at frame 22, and each repeats 24
                    // frames later.
                    if ((Frame + i) % 24 != 0) continue;
                    Coord const offset = Tactical::Pixel_To_Coord_Absolute(type->MuzzleFlash[i]);
                    Coord const at = Render_Coord();
                    AnimClass* const anim = new AnimClass(
                        sparkle, Coord(at.X + offset.X, at.Y + offset.Y, at.Z), 0, 1, ShapeFlags_Type(0x600));
                    anim->ZAdjust = -200;
                }
            }
        }
        if (Target != nullptr) Assign_Target(nullptr);
        return;
    }

    // Tests for 1 and not 0, so a timer resting at zero does not pay out again each frame.
    if (CashTimer.Value() == 1) Produce_Cash();

#if TV2_EDITION_QM
    if (IsAirstrikeTinted) Mark_For_Redraw();
#endif

    // An anti-aircraft building lets go of a target as soon as it is no longer in the air.
    if (type->SAM && Target != nullptr && !Target->In_Air()) Assign_Target(nullptr);

    Animation_AI();

    // The flag is cleared when Commence succeeds, so a refused mission is tried again. This first
    // attempt skips buildings in their construction state; the one after the techno layer does
    // not.
    if (IsReadyToCommence && BState != BSTATE_CONSTRUCTION && Commence()) IsReadyToCommence = false;

    Building_Techno_AI(*this);
    // The techno layer may have ended the building, and nothing below should act on it then.
    if (!IsAlive) return;

#if TV2_EDITION_QM
    if (type->IsGattling) {
        // Tested again after the spin-down, so the turret animation advances twice a frame while
        // the value stays positive, and once in the frame that drains it to zero.
        if (GattlingValue > 0) TurretAnimFrame++;
        if (Ammo == 0 && !type->Hospital && !type->Armory) Ammo = type->Ammo;
        // The unsigned subtraction keeps the elapsed count well defined if the frame number wraps.
        // With a targeting delay of 30 the spin-down begins 36 frames after the last shot. The
        // mission is read afresh because the techno layer may have changed it.
        if (Get_Mission() != MISSION_ATTACK && Rule != nullptr &&
            int(unsigned(Frame) - unsigned(LastFireFrame)) > Rule->GuardAreaTargetingDelay + 5) {
            ReduceGattlingValue(type->RateDown);
            int const stage = GattlingStage;
            // Stage 0 has nothing below it, and the upper bound protects the table. At stage 2
            // with Stage[1] = 200, a value of 180 drops the weapon to stage 1; it falls at most
            // one stage a frame.
            if (stage >= 1 && stage <= TechnoTypeClass::STAGE_COUNT) {
                int const below = Veterancy.Is_Elite() ? type->EliteStage[stage - 1] : type->Stage[stage - 1];
                if (GattlingValue < below) SetCurrentWeaponStage(stage - 1);
            }
        }
        if (GattlingValue > 0) TurretAnimFrame++;
    } else if (Ammo == 0 && !type->Hospital && !type->Armory) {
        Ammo = type->Ammo;
    }
#else
    // An empty building is refilled at once, except for hospitals and armories, whose count stays
    // at 0 here.
    if (Ammo == 0 && !type->Hospital && !type->Armory) Ammo = type->Ammo;
#endif

    // Whatever the state: a building made in its construction state (a deployed base vehicle's)
    // starts its queued construction here.
    if (IsReadyToCommence && Commence()) IsReadyToCommence = false;

    if (QueuedBState != BSTATE_NONE) {
        // Queuing the state already in force just clears the queue, so its animation does not
        // start over.
        if (QueuedBState != BState) {
            BState = QueuedBState;
            if (AnimControlType const* const control = State_Control(type, BState)) {
                int rate = control->Rate;
                if (BState == BSTATE_CONSTRUCTION || BState == BSTATE_IDLE)
                    rate = Options.Normalize_Delay(rate);
                Stage.Set_Rate(rate);
                Stage.Set_Stage(control->Start);
            }
        }
        QueuedBState = BSTATE_NONE;
    }

    // LastStrength holds the value last reported to the house, so any change, damage or repair
    // alike, asks for one power recount.
    if (Strength != LastStrength) {
        if (House != nullptr) {
            House->IsPowerRecalcNeeded = true;
            House->IsPowerDisplayStale = true;
        }
        LastStrength = Strength;
#if !TV2_EDITION_QM
        if (House != nullptr) Adjust_House_Power(*House);
#endif
    }

    if (Strength <= 0) {
        Remove_Damage_Fires();
        // The wreck stays on the map until the countdown ends. Each frame until then stops here,
        // so it neither fires, repairs nor produces.
        if (CountdownTimer.Value() > 0) return;
        Limbo();
        Drop_Debris(C4Planter);
        Delete_Me();
#if TV2_EDITION_QM
        AfterDestruction();
#else
        Leave_Rubble();
#endif
        return;
    }

    if (DelayedFireWeapon != 0) {
#if TV2_EDITION_QM
        Run_Delayed_Fire();
#else
        Delayed_Fire_AI();
#endif
    }
    if (type->Overpowerable) Update_Overpowerers();
    if (type->CanBeOccupied) Update_Garrison_Owner();
    // Runs after the strength check above, so a building at zero strength is never repaired back.
    Repair_AI();
    if (type->Factory != RTTI_NONE) Factory_AI();

    // This is the same CountdownTimer that delays the wreck's removal above; here it must reach
    // exactly 0 with a charge planted.
    if (HasC4 && CountdownTimer.Value() == 0) {
        if (type->BridgeRepairHut) {
            Destroy_Served_Bridge(*this);
            // The hut itself takes no damage and lives on, so the charge has to be cleared or it
            // would strike the bridge again next frame.
            HasC4 = false;
            C4Planter = nullptr;
        } else if (Rule != nullptr) {
            // The charge deals the whole remaining strength: a building at 400 is handed 400
            // points through the C4 warhead, credited to the planter.
            int damage = Strength;
            Take_Damage(damage, 0, Rule->C4Warhead, C4Planter, true);
        }
        // The charge may just have killed the building; the redraw and the target check are for
        // survivors.
        if (!IsAlive) return;
        Mark_For_Redraw();
    }

#if !TV2_EDITION_QM
    // A corner piece of a raised firestorm wall now and then flickers, one flicker at a time.
    if (type->FirestormWall && Frame % 8 == 0 && House != nullptr && House->IsFirestormActive &&
        (FirestormWallFrame & 0xF) != 5 && (FirestormWallFrame & 0xF) != 10 &&
        Anims[BANIM_SPECIAL_2] == nullptr && Scen != nullptr && (Scen->RandomNumber() & 0xF) == 0 &&
        Rule != nullptr && Rule->FirestormIdleAnim != nullptr) {
        Coord const at = Center_Coord();
        AnimClass* const flicker =
            new AnimClass(const_cast<AnimTypeClass*>(Rule->FirestormIdleAnim),
                          Coord(at.X - 740, at.Y - 740, at.Z), 0, 1, ShapeFlags_Type(0x600));
        flicker->ZAdjust = -10;
        // Occupying this slot is what holds back the next flicker, since the condition above wants
        // it empty. It also puts the animation among those the destructor deletes.
        Anims[BANIM_SPECIAL_2] = flicker;
    }
#endif

    if (Target != nullptr && !IsCloseEnoughToAttack(Target)) {
        // A target out of reach is dropped unless it is an aircraft in flight, which is kept.
        // Landed aircraft are dropped like anything else.
        bool const flying = Target->Fetch_RTTI() == RTTI_AIRCRAFT && Target->In_Air();
        if (!flying) Assign_Target(nullptr);
    }
}
