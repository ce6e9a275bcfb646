// A building's attached animations: starting, replacing and switching the slots between their
// normal, damaged and garrisoned looks, pausing them with the power, the damage fires, and the
// per-frame step of the building's own frame sequence and its fill and charge pictures.
#include "buildings/building.h"

#include <algorithm>

#include "buildings/builtype.h"
#include "combat/super.h"
#include "combat/suprtype.h"
#include "display/tactical.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "foundation/globals.h"
#include "foundation/safediv.h"
#include "frontend/options.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "map/cell.h"
#include "rules/rules.h"

namespace {

// Exactly at the threshold counts as damaged: with ConditionYellow at 0.5, a building at half
// health takes the damaged look. While no rules are loaded every building counts as undamaged.
bool Anim_Damaged_Look(BuildingClass const& building) {
    return Rule != nullptr && building.Get_Health_Ratio() <= Rule->ConditionYellow;
}

// Null, empty and unknown names all come back as null, so callers need one test for "no such
// animation". The upper bound guards the list access in case the index lies past its end.
AnimTypeClass* Anim_Type_Named(char const* name) {
    if (name == nullptr || name[0] == '\0') return nullptr;
    int const index = Anim_From_Name(name);
    return index >= 0 && index < AnimTypes.Count() ? AnimTypes[index] : nullptr;
}

// The slot's place: the building's render point plus its pixel offset.
Coord Slot_Coord(BuildingClass const& building, BuildingAnimData const& slot) {
    Coord const offset = Tactical::Pixel_To_Coord_Absolute(Point2D{slot.X, slot.Y});
    Coord const at = building.Render_Coord();
    return Coord(at.X + offset.X, at.Y + offset.Y, at.Z + offset.Z);
}

// The level's slot in a refinery's four fill pictures.
BAnimType Fill_Slot(int level) {
    // Levels above 3 share the last picture and negative ones the first, so any level the refinery
    // step computes maps to a valid slot. A full store gives level 4 and shows the same slot as
    // level 3.
    if (level >= 3) return BANIM_ACTIVE_4;
    if (level == 2) return BANIM_ACTIVE_3;
    if (level == 1) return BANIM_ACTIVE_2;
    return BANIM_ACTIVE_1;
}

bool Anim_Ending_Mission(int mission) {
    return mission == MISSION_CONSTRUCTION || mission == MISSION_SELLING;
}

} // namespace

// Starts the slot's damaged or normal look; no garrisoned look here.
static bool Replay_Anim(BuildingClass* building, BAnimType slot, bool damaged) {
    if (building == nullptr || building->Class == nullptr || slot < 0 || slot >= BANIM_COUNT) return false;
    BuildingAnimData const& data = building->Class->BuildingAnim[slot];
    // A look with no name makes PlayAnim return false and leaves this slot's animation as it was.
    // Success is not guaranteed, so callers that need the animation must look at the slot
    // afterwards.
    return building->PlayAnim(damaged ? data.DamagedName : data.Name, slot, damaged, false, 0);
}

// Builds a new animation for the slot and deletes the one it replaces. The caller picks the name;
// the unnamed fourth parameter has no effect here. False means this slot got nothing new, but the
// other slots may already have been switched, because the damage look is settled before the name
// is looked up.
bool BuildingClass::PlayAnim(char const* name, BAnimType slot, bool damaged, bool, int delay) {
    BuildingTypeClass const* const type = Class;
    if (type == nullptr || slot < 0 || slot >= BANIM_COUNT) return false;
    // One look is shared by the whole building, so a change of damage state replays each occupied
    // slot first. The flag is set before the loop, so the nested PlayAnim calls find it matching
    // and do not start the loop again.
    if (damaged != IsDamagedLook) {
        IsDamagedLook = damaged;
        for (int i = 0; i < BANIM_COUNT; i++) {
            if (Anims[i] == nullptr) continue;
            char const* const again =
                damaged ? type->BuildingAnim[i].DamagedName : type->BuildingAnim[i].Name;
            // A slot whose type has no picture for the new look keeps the one it is showing.
            if (again[0] != '\0') PlayAnim(again, BAnimType(i), damaged, false, 0);
        }
    }
    AnimTypeClass* const anim_type = Anim_Type_Named(name);
    if (anim_type == nullptr) return false;
    BuildingAnimData const& data = type->BuildingAnim[slot];
    AnimClass* const anim =
        new AnimClass(anim_type, Slot_Coord(*this, data), delay, 1, ShapeFlags_Type(0x1600));
    anim->ZAdjust = data.ZAdjust;
    anim->YSortAdjust = data.YSort;
    anim->IsBuildingAnim = true;
#if TV2_EDITION_QM
    if (IsFogged) anim->IsFogged = true;
#else
    if (IsFogged) anim->IsInvisible = true;
#endif
    // The new animation takes over the old one's frame, so a switch between looks goes on from the
    // same point instead of starting over. The frame must be read before the delete, and the slot
    // is emptied first so that it never points at a freed animation.
    if (AnimClass* const old = Anims[slot]; old != nullptr) {
        anim->Set_Stage(old->Fetch_Stage());
        Anims[slot] = nullptr;
        delete old;
    }
    Anims[slot] = anim;
    // This has to follow the store into the slot, since it walks the slots and would otherwise
    // miss the new animation.
    Set_Anim_Translucency(CloakStage.Fetch_Stage());
#if TV2_EDITION_QM
    // An animation started during a power cut must begin disabled, because Disable_Powered_Anims
    // has already made its pass and will not see it. Here a Powered slot counts only on a building
    // type that is itself Powered, and it needs both the effects flag and live power.
    if (data.Powered && type->Powered && !(PoweredEffectsOn && IsPowerOnline())) anim->Disable();
#else
    if (data.Powered && !PoweredEffectsOn) anim->Disable();
#endif
    // These types are drawn with the building's remap and the light of its cell. A building
    // without a cell falls back to a brightness of 1000, as in Update_Anim_Appearance.
    if (anim_type->ShouldUseCellDrawer) {
        anim->CustomDrawerIndex = GetRemapColour();
        CellClass const* const cell = Get_Cell_Ptr();
        anim->Intensity = Tinted_Brightness(cell != nullptr ? cell->Intensity : 1000);
    }
    // With a voxel barrel the turret animation still fills its slot and follows the facing in
    // Animation_AI, but is not shown.
    if (slot == BANIM_TURRET && type->BarrelAnimIsVoxel) anim->IsInvisible = true;
    // This comes after the frame was taken over from the old animation, so a building being warped
    // out holds frame 0 whatever was playing before.
    if (IsBeingWarpedOut()) {
        anim->Set_Stage(0);
        anim->IsPaused = true;
    }
    return true;
}

#if TV2_EDITION_QM
bool BuildingClass::PlayNthAnim(BAnimType slot, bool damaged, bool garrisoned, int delay) {
    if (Class == nullptr || slot < 0 || slot >= BANIM_COUNT) return false;
    BuildingAnimData const& data = Class->BuildingAnim[slot];
    char const* const name = damaged ? data.DamagedName : (garrisoned ? data.GarrisonedName : data.Name);
    // There is no fallback between looks: a damaged building whose slot has no damaged picture
    // starts nothing, even if a garrisoned or normal one exists. The early return also keeps
    // PlayAnim from switching the other slots for an empty name.
    if (name[0] == '\0') return false;
    return PlayAnim(name, slot, damaged, garrisoned, delay);
}

bool BuildingClass::Begin_Anim(BAnimType slot, bool damaged, int delay) {
    return PlayNthAnim(slot, damaged, Occupants.Count() > 0, delay);
}
#else
bool BuildingClass::Begin_Anim(BAnimType slot, bool damaged, bool garrisoned, int delay) {
    if (Class == nullptr || slot < 0 || slot >= BANIM_COUNT) return false;
    BuildingAnimData const& data = Class->BuildingAnim[slot];
    char const* const name = damaged ? data.DamagedName : (garrisoned ? data.GarrisonedName : data.Name);
    // An empty look stops here, before PlayAnim can switch the other slots to the new damage
    // state.
    if (name[0] == '\0') return false;
    return PlayAnim(name, slot, damaged, garrisoned, delay);
}
#endif

// The slot's look for the building now: damaged wins, then garrisoned.
static bool Begin_Fitting_Anim(BuildingClass& building, BAnimType slot) {
    bool const damaged = Anim_Damaged_Look(building);
#if TV2_EDITION_QM
    return building.Begin_Anim(slot, damaged, 0);
#else
    return building.Begin_Anim(slot, damaged, building.Occupants.Count() > 0, 0);
#endif
}

// BANIM_ALL is handled by calling back once per slot. Ending an empty slot does nothing, so
// Animation_AI can call this every frame without a check.
void BuildingClass::End_Anim(BAnimType slot) {
    if (slot == BANIM_ALL) {
        for (int i = 0; i < BANIM_COUNT; i++) End_Anim(BAnimType(i));
        return;
    }
    if (slot < 0 || slot >= BANIM_COUNT || Anims[slot] == nullptr) return;
    AnimClass* const anim = Anims[slot];
    // The slot is cleared before the delete. Detach_Anim acts on an animation it still finds in a
    // slot, so one ended here on purpose does not set off the follow-up that a finished one would.
    Anims[slot] = nullptr;
    delete anim;
}

// The animation stays in its slot and is merely not drawn. A later PlayAnim on the slot builds a
// new one, and the hidden state is not copied to it.
void BuildingClass::HideNthAnim(BAnimType slot) {
    if (slot == BANIM_ALL) {
        for (AnimClass* anim : Anims) {
            if (anim != nullptr) anim->IsInvisible = true;
        }
        return;
    }
    if (slot >= 0 && slot < BANIM_COUNT && Anims[slot] != nullptr) Anims[slot]->IsInvisible = true;
}

void BuildingClass::Set_Anim_Damage_State(bool damaged) {
    if (damaged == IsDamagedLook || Class == nullptr) return;
    // Set before the loop so that each PlayAnim below finds the look already matching and replaces
    // just its own slot. Frames carry over, and a slot without a picture for the new look is left
    // alone.
    IsDamagedLook = damaged;
    for (int i = 0; i < BANIM_COUNT; i++) {
        if (Anims[i] == nullptr) continue;
        char const* const name = damaged ? Class->BuildingAnim[i].DamagedName : Class->BuildingAnim[i].Name;
        if (name[0] != '\0') PlayAnim(name, BAnimType(i), damaged, false, 0);
    }
}

// The techno layer's effect tint (iron curtain, aimed air strike) is not carried yet: the cell's
// apparent brightness serves untinted.
int BuildingClass::Tinted_Brightness(int brightness) const {
    return Apparent_Brightness(brightness);
}

void BuildingClass::Update_Anim_Appearance() {
    // Only slots that hold an animation take the light; without one there is nothing to refresh.
    bool any = false;
    for (AnimClass const* anim : Anims) any = any || anim != nullptr;
    if (!any) return;
    CellClass const* const cell = Get_Cell_Ptr();
    int const brightness = Tinted_Brightness(cell != nullptr ? cell->Intensity : 1000);
    AnimBrightness = short(brightness);
    // One pass over the slots: the drawer and light, then the translucency.
    int remap = -1;
    // The fade level is the same for all slots, so the visual test behind level 16 is made once,
    // at the first animation found. The same goes for the remap, which is fetched when the first
    // slot needs it.
    int level = CloakStage.Fetch_Stage();
    bool level_known = false;
    for (AnimClass* anim : Anims) {
        if (anim == nullptr) continue;
        if (anim->Type != nullptr && anim->Type->ShouldUseCellDrawer) {
            if (remap == -1) remap = GetRemapColour();
            anim->CustomDrawerIndex = remap;
            anim->Intensity = brightness;
        }
        if (!level_known) {
            if (level == 15 && Visual_Character(false, nullptr) == VISUAL_UNSEEN) level = 16;
            level_known = true;
        }
        anim->TranslucencyLevel = static_cast<signed char>(level);
    }
}

// An animation gets its place when it is created, so after the building's render point changes
// this puts each one where PlayAnim would place it now.
void BuildingClass::Set_Anim_Coords() {
    if (Class == nullptr) return;
    for (int i = 0; i < BANIM_COUNT; i++) {
        if (Anims[i] != nullptr) Anims[i]->Set_Coord(Slot_Coord(*this, Class->BuildingAnim[i]));
    }
}

void BuildingClass::Set_Anim_Translucency(int level) {
    // Level 15 becomes 16 when the building cannot be seen at all. Update_Anim_Appearance repeats
    // this rule, so a change here must be made there too.
    if (level == 15 && Visual_Character(false, nullptr) == VISUAL_UNSEEN) level = 16;
    for (AnimClass* anim : Anims) {
        if (anim != nullptr) anim->TranslucencyLevel = static_cast<signed char>(level);
    }
}

// Sets a drawer and brightness on slots whose type uses the cell's drawer. Animation_AI's next
// light pass writes Intensity again from the cell, so the brightness given here lasts until then.
void BuildingClass::Set_Anim_Drawer(ConvertClass* drawer, int brightness) {
    for (AnimClass* anim : Anims) {
        if (anim == nullptr || anim->Type == nullptr || !anim->Type->ShouldUseCellDrawer) continue;
        anim->CustomDrawer = drawer;
        anim->Intensity = brightness;
    }
    Set_Anim_Translucency(CloakStage.Fetch_Stage());
}

void BuildingClass::Create_Damage_Fires() {
    BuildingTypeClass const* const type = Class;
    if (type == nullptr || Rule == nullptr || Rule->DamageFireTypes.Count() <= 0) return;
    int const count = Rule->DamageFireTypes.Count();
    // A random first type, then the list in turn: with three types and a start of 2, the fires use
    // types 2, 0 and 1.
    int index = Scen != nullptr ? Scen->RandomNumber(0, count - 1) : 0;
    for (int i = 0; i < BuildingTypeClass::DAMAGE_FIRE_COUNT; i++) {
        Point2D const offset = type->DamageFireOffsets[i];
        // The offsets form a list that ends at the first 0,0 entry. An occupied place also stops
        // the loop, so calling this again while the first fire still burns adds nothing.
        if ((offset.X == 0 && offset.Y == 0) || DamageFires[i] != nullptr) break;
        TPoint2D<int> const leptons = Tactical::Pixel_To_Lepton(TPoint2D<int>{offset.X, offset.Y});
        Coord const at = Render_Coord();
        AnimTypeClass* const fire_type = const_cast<AnimTypeClass*>(Rule->DamageFireTypes[index]);
        if (fire_type != nullptr) {
            AnimClass* const fire = new AnimClass(fire_type, Coord(at.X + leptons.X, at.Y + leptons.Y, at.Z),
                                                  0, 1, ShapeFlags_Type(0x600));
            DamageFires[i] = fire;
            int const size = BuildingTypeClass::SizeWidth[type->Foundation] +
                             BuildingTypeClass::SizeHeight[type->Foundation];
            int const z = 3 * (offset.Y - 15 * size);
            // Halves with rounding down for negative values too, where plain division would round
            // towards zero: -5 gives -3. For a 2 by 2 foundation and an offset Y of 20, z is 3 *
            // (20 - 60) = -120, halved is -60, and ZAdjust becomes -70. The cap keeps ZAdjust from
            // rising above 0.
            int const halved = z >= 0 ? z / 2 : -((-z + 1) / 2);
            fire->ZAdjust = std::min(halved, 10) - 10;
            int const frames = fire->Stage_Count();
            // A random first frame lets fires of the same type burn out of step.
            if (frames > 0 && Scen != nullptr) fire->Set_Stage(Scen->RandomNumber(0, frames - 1));
        }
        index = (index + 1) % count;
    }
}

void BuildingClass::Remove_Damage_Fires() {
    // Taken by reference so that the slot itself is cleared. Create_Damage_Fires stops at an
    // occupied place, so a pointer left here would keep new fires from starting.
    for (AnimClass*& fire : DamageFires) {
        if (fire == nullptr) continue;
        fire->Delete_Me();
        fire = nullptr;
    }
}

// Three kinds of slot react differently. Powered ones freeze in place, PoweredLight ones are
// removed, and where the edition has them PoweredEffect ones are removed and remembered. The tests
// run in that order, so a slot marked both Powered and PoweredLight is frozen.
void BuildingClass::Disable_Powered_Anims() {
    BuildingTypeClass const* const type = Class;
    if (type == nullptr) return;
    for (int i = 0; i < BANIM_COUNT; i++) {
        BuildingAnimData const& data = type->BuildingAnim[i];
        if (data.Powered) {
            if (Anims[i] != nullptr) Anims[i]->Disable();
        } else if (data.PoweredLight) {
            End_Anim(BAnimType(i));
            // A SPECIAL_1 that plays to its end brings ACTIVE_1 back through Detach_Anim. Ending
            // it early skips that step, so ACTIVE_1 is started here instead.
            if (i == BANIM_SPECIAL_1 && type->IsAnimDelayedFire &&
                type->BuildingAnim[BANIM_ACTIVE_1].Powered) {
                Replay_Anim(this, BANIM_ACTIVE_1, Anim_Damaged_Look(*this));
            }
        }
#if TV2_EDITION_QM
        else if (data.PoweredEffect && Anims[i] != nullptr) {
            // The flag is set just for a slot that was playing, so Enable_Powered_Anims does not
            // start effects that were not running before the cut.
            AnimRestartFlags[i] = true;
            End_Anim(BAnimType(i));
            if (i == BANIM_SUPER_3) Replay_Anim(this, BANIM_SUPER_LOW_POWER, Anim_Damaged_Look(*this));
        }
#endif
    }
}

void BuildingClass::Enable_Powered_Anims() {
    BuildingTypeClass const* const type = Class;
    if (type == nullptr) return;
#if TV2_EDITION_QM
    // The low-power picture stood in for SUPER_3, so it goes before the loop restarts SUPER_3 from
    // its flag.
    End_Anim(BANIM_SUPER_LOW_POWER);
#endif
    for (int i = 0; i < BANIM_COUNT; i++) {
        BuildingAnimData const& data = type->BuildingAnim[i];
        if (data.Powered) {
            if (Anims[i] != nullptr) Anims[i]->Enable();
        } else if (data.PoweredLight) {
            // An unopened building gets no lights, and a slot already filled is left running.
            // SPECIAL_1 of a delayed-fire type is a passing animation that hands over to ACTIVE_1
            // when it finishes, so power coming back must not start it.
            if (Anims[i] == nullptr && HasOpened && !(i == BANIM_SPECIAL_1 && type->IsAnimDelayedFire)) {
                Replay_Anim(this, BAnimType(i), Anim_Damaged_Look(*this));
            }
        }
#if TV2_EDITION_QM
        else if (data.PoweredEffect && AnimRestartFlags[i]) {
            AnimRestartFlags[i] = false;
            Replay_Anim(this, BAnimType(i), Anim_Damaged_Look(*this));
        }
#endif
    }
}

// Drops an animation that is going away from its slot and starts whatever follows it. These
// follow-ups chain the slots: SUPER_2 leads to SUPER_3 and SUPER_4 back to SUPER_1, while
// Animation_AI makes the two steps in between from the charge timer.
void BuildingClass::Detach_Anim(AnimClass* anim) {
    if (anim == nullptr) return;
    int slot = -1;
    for (int i = 0; i < BANIM_COUNT; i++) {
        if (Anims[i] == anim) slot = i;
    }
    if (slot < 0) return;
    // The slot lets go even of a building that is going: it must not keep a freed animation.
    Anims[slot] = nullptr;
    BuildingTypeClass const* const type = Class;
    if (!IsAlive || type == nullptr) return;
    // Most follow-ups need the animation to have played to its end, so one removed early does not
    // start the next link.
    bool const ended = anim->IsFinished;
    bool const damaged = Anim_Damaged_Look(*this);
    // This test comes before the delayed-fire one, so a type with both flags takes the repair
    // path. It does not ask whether the animation ended: the work loop starts if a unit is linked
    // and the mission is repair, otherwise the idle picture returns.
    if (slot == BANIM_SPECIAL_1 && type->UnitRepair) {
        if (HasAnyLink() && Get_Mission() == MISSION_REPAIR) {
            Replay_Anim(this, BANIM_SPECIAL_2, damaged);
        } else {
            Replay_Anim(this, BANIM_IDLE, damaged);
        }
    } else if (slot == BANIM_SPECIAL_1 && type->IsAnimDelayedFire && ended) {
        Begin_Fitting_Anim(*this, BANIM_ACTIVE_1);
    } else if (slot == BANIM_SPECIAL_3 && type->UnitRepair && ended) {
        Replay_Anim(this, BANIM_IDLE, damaged);
    } else if (slot == BANIM_SUPER_2 && ended) {
        Replay_Anim(this, BANIM_SUPER_3, damaged);
    } else if (slot == BANIM_SUPER_4 && ended) {
        Replay_Anim(this, BANIM_SUPER_1, damaged);
    }
}

// Rebuilds the standing pictures after a change of health or occupants. Empty slots stay empty,
// and PlayAnim keeps the current frame, so the switch does not restart the motion.
void BuildingClass::Refresh_State_Animations() {
    static BAnimType const standing[] = {BANIM_IDLE, BANIM_ACTIVE_1, BANIM_ACTIVE_2, BANIM_ACTIVE_3,
                                         BANIM_ACTIVE_4};
    for (BAnimType slot : standing) {
        if (Anims[slot] != nullptr) Begin_Fitting_Anim(*this, slot);
    }
}

void BuildingClass::Animation_AI() {
    BuildingTypeClass const* const type = Class;
    bool const stepped = Stage.Graphic_Logic();
    Update_Anim_Appearance();
    if (type == nullptr) return;
    int const mission = Get_Mission();
    // Asked only by the steps that start a slot.
    auto const damaged = [this] { return Anim_Damaged_Look(*this); };

    // Work is over but its pictures still run: SPECIAL_3 plays the closing, and Detach_Anim starts
    // the idle picture when it ends. Emptying both slots makes this test fail next frame, so the
    // closing starts once.
    if (type->UnitRepair && !type->Naval && mission != MISSION_REPAIR &&
        (Anims[BANIM_PRODUCTION] != nullptr || Anims[BANIM_SPECIAL_2] != nullptr)) {
        Replay_Anim(this, BANIM_SPECIAL_3, damaged());
        End_Anim(BANIM_PRODUCTION);
        End_Anim(BANIM_SPECIAL_2);
    }

#if TV2_EDITION_QM
    if (type->ExtraPowerBonus > 0 && type->InfantryAbsorb && HasOpened && BState != BSTATE_CONSTRUCTION) {
        // ACTIVE_1 is the empty look and ACTIVE_2 the occupied one. Each is started when its slot
        // is empty, so the animation is not restarted every frame.
        if (Cargo.GetTotalSize() >= 1) {
            End_Anim(BANIM_ACTIVE_1);
            if (Anims[BANIM_ACTIVE_2] == nullptr) Begin_Anim(BANIM_ACTIVE_2, damaged(), 0);
        } else {
            End_Anim(BANIM_ACTIVE_2);
            if (Anims[BANIM_ACTIVE_1] == nullptr) Begin_Anim(BANIM_ACTIVE_1, damaged(), 0);
        }
    }
#endif

    if (type->SiloDamage) {
        if (type->Storage <= 0) {
            End_Anim(BANIM_SPECIAL_1);
        } else {
            int const stored = int(VerditeStorage.Get_Total_Amount());
            // Rounds to the nearest quarter and stops at 3. With a Storage of 1000, 124 stored
            // gives 0, 125 gives 1, and a full 1000 gives 4, cut to 3.
            int const level = std::clamp(int(double(stored) * 4.0 / double(type->Storage) + 0.5), 0, 3);
            if (level >= 1) {
                if (Anims[BANIM_SPECIAL_1] == nullptr) Replay_Anim(this, BANIM_SPECIAL_1, damaged());
                // The level is the frame itself, so the picture is a gauge set again every frame.
                // The slot is checked once more because the start above can fail.
                if (Anims[BANIM_SPECIAL_1] != nullptr) Anims[BANIM_SPECIAL_1]->Set_Stage(level);
            } else {
                End_Anim(BANIM_SPECIAL_1);
            }
        }
    }

    if (type->Refinery) {
        int const stored = int(VerditeStorage.Get_Total_Amount());
        int level = 0;
        // Counts in quarters of the storage: 500 of 1000 gives 2. A Storage of -1 is worked out
        // directly, and the negative result falls to the first picture.
        if (stored != 0) level = type->Storage == -1 ? -stored * 4 : Safe_Divide(stored * 4, type->Storage);
        if (level != FillLevel) {
            // The old level picks the slot to end, so this must run before FillLevel is
            // overwritten.
            End_Anim(Fill_Slot(FillLevel));
            FillLevel = level;
            Replay_Anim(this, Fill_Slot(level), damaged());
        }
    }

    if (type->SuperWeapon >= 0 && !Anim_Ending_Mission(mission) && type->ChargedAnimTime <= 990.0f &&
        House != nullptr) {
        for (int i = 0; i < SuperWeapons.Count(); i++) {
            SuperClass const* const super = SuperWeapons[i];
            if (super == nullptr || super->House != House || super->Type == nullptr) continue;
            if (SuperWeaponTypes.ID(super->Type) != type->SuperWeapon) continue;
            // Whole units of 900, with the rest dropped. With a ChargedAnimTime of 1.5, a timer at
            // 1799 gives 1 and starts the charged pictures, while 1800 gives 2 and does not.
            int const minutes = super->ChargeTimer.Value() / 900;
            if (float(minutes) <= type->ChargedAnimTime) {
                // The switch needs the waiting picture in its slot and removes it, so it happens
                // once per charge. Once SUPER_2 ends, Detach_Anim moves on to SUPER_3, which the
                // other branch waits for.
                if (Anims[BANIM_SUPER_1] != nullptr) {
                    End_Anim(BANIM_SUPER_1);
                    Replay_Anim(this, BANIM_SUPER_2, damaged());
                }
            } else if (Anims[BANIM_SUPER_3] != nullptr) {
                End_Anim(BANIM_SUPER_3);
                Replay_Anim(this, BANIM_SUPER_4, damaged());
            }
        }
    }

    bool const turret = Is_Turret_Equipped();
    bool cycle_over = false;
    AnimControlType const* const control =
        (BState >= 0 && BState < BSTATE_COUNT) ? &type->Anims[BState] : nullptr;
    // A building with a turret skips its own frame sequence except while being built or sold.
    // cycle_over then stays false, so the restart at the end is skipped as well.
    if (!turret || Anim_Ending_Mission(mission)) {
        int const start = control != nullptr ? control->Start : 0;
        int const count = control != nullptr ? control->Count : 0;
        if (stepped) {
            int const stage = Stage.Fetch_Stage();
            // Readiness comes on the last frame and the restart one step later. With Start 4 and
            // Count 6, frame 9 sets the flag and frame 10 ends the cycle, which goes back to 4
            // below.
            if (stage == start + count - 1) IsReadyToCommence = true;
            if (ArchiveTarget == nullptr && type->UndeploysInto != nullptr && mission == MISSION_SELLING &&
                stage == 23) {
                IsReadyToCommence = true;
            }
            cycle_over = stage >= start + count;
            Mark_For_Redraw();
        } else if (BState == BSTATE_NONE || Stage.Rate == 0) {
            IsReadyToCommence = true;
        }
    }

    if (IsIronCurtained()) Mark_For_Redraw();

    if (turret && Anims[BANIM_TURRET] != nullptr) {
        int const facing = int(SecondaryFacing.Current().Raw);
        // Rounds the facing to the nearest of 32 steps of 2048. The frames run against the facing
        // and start at 28: facing 0 shows frame 28, and 16384 is step 8 and shows frame 20. Adding
        // 32 keeps the value from going negative before the remainder is taken.
        int const index = (((facing / 1024) + 1) / 2) % 32;
        Anims[BANIM_TURRET]->Set_Stage((28 - index + 32) % 32);
        Anims[BANIM_TURRET]->Step = 0;
    }

    // Construction and idle rates are adjusted by the options, while other states use the type's
    // rate as it stands. The rate is set again on every cycle, so a changed option takes effect at
    // the next loop.
    if (cycle_over && control != nullptr) {
        int rate = control->Rate;
        if (BState == BSTATE_CONSTRUCTION || BState == BSTATE_IDLE) rate = Options.Normalize_Delay(rate);
        Stage.Set_Rate(rate);
        Stage.Set_Stage(control->Start);
        Mark(MARK_CHANGE);
    }
}
