// The soldier's sequences: which may start, what follows a finished one, the frame of the shape
// each shows in each facing, and the drawing of that frame.
#include <cstdio>

#include "com/com.h"
#include "effects/anim.h"
#include "files/shpref.h"
#include "effects/animtype.h"
#include "foundation/globals.h"
#include "frontend/options.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "locomotion/loco.h"
#include "map/cell.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "effects/ionstorm.h"
#include "graphics/convert.h"
#include "graphics/shape.h"
#include "graphics/surface.h"
#include "objects/objtype.h"
#include "units/unit.h"
#include "map/map.h"
#include "rules/rules.h"
#include "sound/voc.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "winport/include/originalglobals.h"

// Interrupt, moving, walking, rate.
DoControlStruct InfantryClass::MasterDoControls[DO_COUNT] = {
    {1, 0, 0, 0}, // Ready
    {1, 0, 0, 0}, // Guard
    {1, 0, 0, 6}, // Prone
    {1, 1, 1, 3}, // Walk
    {1, 0, 0, 1}, // FireUp
    {0, 1, 0, 1}, // Down
    {1, 1, 1, 1}, // Crawl
    {0, 0, 0, 1}, // Up
    {1, 0, 0, 1}, // FireProne
    {1, 0, 0, 3}, // Idle1
    {1, 0, 0, 3}, // Idle2
    {0, 0, 0, 1}, // Die1
    {0, 0, 0, 1}, // Die2
    {0, 0, 0, 1}, // Die3
    {0, 0, 0, 1}, // Die4
    {0, 0, 0, 1}, // Die5
    {1, 0, 0, 3}, // Tread
    {1, 1, 1, 1}, // Swim
    {1, 0, 0, 3}, // WetIdle1
    {1, 0, 0, 3}, // WetIdle2
    {0, 0, 0, 1}, // WetDie1
    {0, 0, 0, 1}, // WetDie2
    {1, 0, 0, 1}, // WetAttack
    {1, 1, 0, 2}, // Hover
    {1, 1, 0, 1}, // Fly
    {1, 1, 0, 1}, // Tumble
    {1, 1, 0, 1}, // FireFly
    {0, 0, 0, 1}, // Deploy
    {1, 0, 0, 1}, // Deployed
    {1, 0, 0, 1}, // DeployedFire
    {1, 0, 0, 1}, // DeployedIdle
    {0, 0, 0, 1}, // Undeploy
    {1, 0, 0, 3}, // Cheer
    {1, 0, 0, 1}, // Paradrop
    {0, 0, 0, 3}, // AirDeathStart
    {0, 0, 0, 1}, // AirDeathFalling
    {0, 0, 0, 3}, // AirDeathFinish
    {1, 1, 1, 4}, // Panic
#if TV2_EDITION_QM
    // Until the executable's rows are read: interruptible, a few frames a step.
    {1, 0, 0, 3}, // Shovel
    {1, 0, 0, 3}, // Carry
    {1, 0, 0, 1}, // SecondaryFire
    {1, 0, 0, 1}, // SecondaryProne
#endif
};

// Turns a 32-step direction into one of the eight facings stored in a shape, four steps to a
// facing. Steps 30, 31, 0 and 1 all give 7 and steps 2 to 5 give 6, so each facing is centred on
// its direction and the numbers fall as the step rises.
int InfantryClass::HumanShape[32] = {7, 7, 6, 6, 6, 6, 5, 5, 5, 5, 4, 4, 4, 4, 3, 3,
                                     3, 3, 2, 2, 2, 2, 1, 1, 1, 1, 0, 0, 0, 0, 7, 7};

#if TV2_EDITION_QM
TV2_ORIGINAL_GLOBAL(InfantryClass::MasterDoControls, sizeof InfantryClass::MasterDoControls, 0)
TV2_ORIGINAL_GLOBAL(InfantryClass::HumanShape, sizeof InfantryClass::HumanShape, 0)
#endif

namespace {

// Beach counts as water here, but a soldier on a bridge above either is dry.
bool Stands_In_Water(InfantryClass const& soldier) {
    CellClass const& cell = Map[soldier.Location];
    return (cell.Land == LAND_WATER || cell.Land == LAND_BEACH) && !soldier.OnBridge;
}

// The row the soldier plays: its own type's, or, to a player who cannot see through it, its
// disguise's when that is a soldier too.
DoInfoStruct const* Rows_For(InfantryClass const& soldier) {
    InfantryTypeClass const* type = Loaded_Of_Kind(soldier.Class, RTTI_INFANTRYTYPE);
    // Only a disguise can hide what a soldier is.
    if (soldier.Disguised && PlayerPtr != nullptr && !soldier.IsClearlyVisibleTo(PlayerPtr)) {
        ObjectTypeClass const* disguise = soldier.GetDisguise(true);
        // A disguise that is not infantry has no soldier rows to lend, so the soldier's own type
        // is kept.
        if (disguise != nullptr && disguise->Fetch_RTTI() == RTTI_INFANTRYTYPE)
            type = static_cast<InfantryTypeClass const*>(disguise);
    }
    return type != nullptr ? type->DoControls : nullptr;
}

void Log_Frames_Outside(InfantryClass const& soldier, int frame) {
    // One message for the whole run, whichever soldier causes it; the drawing code would otherwise
    // repeat it with every frame.
    static bool said = false;
    if (said) return;
    said = true;
    std::fprintf(stderr, "units: %s: sequence frame %d lies outside its shape; frame 0 is drawn\n",
                 soldier.Class != nullptr ? soldier.Class->IDName : "soldier", frame);
}

ShapeSet const* ShadowShapes = nullptr;
// Kept apart from the pointer so that a shape looked for and not found is told from one not yet
// looked for. Without it a missing file would be sought at every draw.
bool ShadowLooked = false;

bool Locomotor_Of_Class(ILocomotion* locomotor, CLSID const& clsid) {
    if (locomotor == nullptr) return false;
    IPersistStream* persist = nullptr;
    bool same = false;
    if (SUCCEEDED(locomotor->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist))) &&
        persist) {
        CLSID id{};
        same = SUCCEEDED(persist->GetClassID(&id)) && id == clsid;
        persist->Release();
    }
    return same;
}

} // namespace

// Starts a sequence, after swapping the one asked for to suit water, air or fear, and returns true
// only if it began. The swaps come first, so Doing can end up different from the action passed in.
bool InfantryClass::Do_Action(int action, bool force, bool randomise) {
    if (action < 0 || action >= DO_COUNT || Class == nullptr || Class->DoControls == nullptr) return false;
    if (Class->DoControls[action].Count == 0) return false;
    // A soldier on its parachute keeps that sequence until it lands, even against a forced
    // request; Doing_AI releases it once IsFalling clears.
    if (Doing == DO_PARADROP && IsFalling) return false;
#if TV2_EDITION_QM
    // A loaded slave carries its load where it would walk.
    if (SlaveOwner != nullptr && Class->Storage > 0 && Verdite_Load() == 1.0 && action == DO_WALK) {
        action = DO_CARRY;
    } else if (action == DO_DOWN && !Class->Crawls) {
        return false;
    }
#endif
    if (Class->MovementZone == MZONE_AMPHIBIOUS_DESTROYER) {
        // In water or on a beach, walking and crawling both become swimming, standing and lying
        // both become treading, and so on. Actions without a wet form pass unchanged.
        if (Stands_In_Water(*this)) {
            switch (action) {
            case DO_WALK:
            case DO_CRAWL:
                action = DO_SWIM;
                break;
            case DO_READY:
            case DO_PRONE:
                action = DO_TREAD;
                break;
            case DO_IDLE1:
                action = DO_WET_IDLE1;
                break;
            case DO_IDLE2:
                action = DO_WET_IDLE2;
                break;
            case DO_DIE1:
                action = DO_WET_DIE1;
                break;
            case DO_DIE2:
                action = DO_WET_DIE2;
                break;
            case DO_FIRE_UP:
            case DO_FIRE_PRONE:
                action = DO_WET_ATTACK;
                break;
            default:
                break;
            }
            // WetState holds 1 for last seen on land and 0 for last seen in water, so the splash
            // is heard on the change and not with every sequence. It is updated even when the
            // sequence itself is refused further down.
            if (WetState == 1) VocClass::PlayAt(Class->EnterWaterSound, Location, nullptr);
            WetState = 0;
        } else {
            if (WetState == 0) VocClass::PlayAt(Class->LeaveWaterSound, Location, nullptr);
            WetState = 1;
        }
    }
    if (In_Air() && !OnBridge && action == DO_READY && Class->DoControls[DO_HOVER].Count > 0) {
        action = DO_HOVER;
    } else if (action == DO_WALK && Fear >= 200) {
        action = DO_PANIC;
    }
    // Must follow the swaps. A soldier with Fear 250 already in DO_PANIC and asked to walk arrives
    // here as DO_PANIC again and runs on; compared earlier, it would restart at its first frame on
    // every request.
    if (action == Doing) return false;
    // The sequence now playing decides whether it can be broken off, not the new one. With DO_UP
    // playing, whose Interrupt is 0, a request needs force to get through.
    if (!force && Doing != DO_NONE && Doing >= 0 && Doing < DO_COUNT &&
        MasterDoControls[Doing].Interrupt != 1)
        return false;
    if (action == DO_DEPLOY && Class->DeploySound != -1)
        VocClass::PlayAt(Class->DeploySound, Location, nullptr);
    if (action == DO_UNDEPLOY && Class->UndeploySound != -1)
        VocClass::PlayAt(Class->UndeploySound, Location, nullptr);
    Doing = action;
    int rate = MasterDoControls[action].Rate;
    if (Is_Idle_Doing(action)) rate = Options.Normalize_Delay(rate);
    Stage.Set_Rate(rate);
    int const count = Class->DoControls[action].Count;
    int start = 0;
    // Starting at a random frame keeps a group from moving in step. With 6 frames the range asked
    // for is 0 to 5; a single frame leaves no choice and draws no random number.
    if (randomise && count >= 2 && Scen != nullptr) start = Scen->RandomNumber(0, count - 1);
    Stage.Set_Stage(start);
    if (Strength == 0) Stop_Driver();
    // The flag changes as the movement starts, not when it ends, so when DO_DOWN runs out Doing_AI
    // already picks the prone or crawling sequence.
    if (action == DO_DOWN) IsProne = true;
    if (action == DO_UP || action == DO_DEPLOY) IsProne = false;
    return true;
}

// Acts when no sequence is set or the current one has run past its last frame. Endings with a
// fixed successor are handled in the switch; the rest set choose, and the follow-up is picked from
// movement and posture.
void InfantryClass::Doing_AI() {
    if (Class == nullptr || Class->DoControls == nullptr) return;
    bool choose = Doing == DO_NONE || Doing < 0 || Doing >= DO_COUNT;
    // Frames count from 0, so a row of 6 shows stages 0 to 5 and is over at 6.
    if (!choose && Stage.Fetch_Stage() >= Class->DoControls[Doing].Count) {
        switch (Doing) {
        case DO_DIE1:
        case DO_DIE2:
        case DO_DIE3:
        case DO_DIE4:
        case DO_DIE5: {
            AnimTypeClass const* body = nullptr;
            if (Class->DeadBodies.Count() > 0 && Scen != nullptr) {
                // The random number is made unsigned before the remainder, so the index cannot be
                // negative: with 3 bodies, 7 gives 1. The type's own bodies come first, and the
                // general list serves only humans.
                body = Class->DeadBodies[int(unsigned(Scen->RandomNumber()) %
                                             unsigned(Class->DeadBodies.Count()))];
            } else if (!Class->NotHuman && Rule != nullptr && Rule->DeadBodies.Count() > 0 &&
                       Scen != nullptr) {
                body = Rule->DeadBodies[int(unsigned(Scen->RandomNumber()) %
                                            unsigned(Rule->DeadBodies.Count()))];
            }
            if (body != nullptr)
                new AnimClass(const_cast<AnimTypeClass*>(body), Center_Coord(), 0, 1,
                              ShapeFlags_Type(0x600u));
            Delete_Me();
            // The soldier must not be touched after Delete_Me, so the method returns at once and
            // skips the steps below the switch.
            return;
        }
        case DO_WET_DIE1:
        case DO_WET_DIE2:
        case DO_AIR_DEATH_FINISH:
            Delete_Me();
            return;
        case DO_DEPLOY:
            // Forced, because DO_DEPLOY is itself uninterruptible and would refuse its successor.
            // The same holds for undeploying and the air death below.
            Do_Action(DO_DEPLOYED, true, false);
#if TV2_EDITION_QM
            if (!Class->DeployedCrushable) IsUncrushable = true;
#endif
            // The targeting timer's shortening comes with the soldier's missions.
            break;
        case DO_UNDEPLOY:
            Do_Action(DO_READY, true, false);
#if TV2_EDITION_QM
            if (!Class->DeployedCrushable) IsUncrushable = false;
#endif
            break;
        // Nothing follows by itself: the last stage is held until the landing check further down.
        case DO_PARADROP:
            break;
        case DO_AIR_DEATH_START:
            Do_Action(DO_AIR_DEATH_FALLING, true, false);
            break;
#if TV2_EDITION_QM
        case DO_SHOVEL:
            Do_Action(Get_Mission() == MISSION_HARVEST ? DO_SHOVEL : DO_READY, true, false);
            break;
#endif
        default: {
            int const facing = Class->DoControls[Doing].Facing;
            // A row can leave the soldier facing a set way. A full turn is 65536, so each of the
            // eight facings is 8192: 2 gives 16384, and 7 gives 57344, which still fits 16 bits.
            // Values outside 0 to 7 leave the facing as it was.
            if (facing >= 0 && facing <= 7) PrimaryFacing.Set(DirType{(unsigned short)(facing * 8192), 0});
            choose = true;
            break;
        }
        }
    }
    if (choose) {
        bool const moving = Locomotor && Locomotor->Is_Moving();
        if (moving && Speed > 0.1) {
            Do_Action(IsProne ? DO_CRAWL : DO_WALK, true, false);
#if TV2_EDITION_QM
        } else if ((Doing == DO_SECONDARY_FIRE || Doing == DO_SECONDARY_PRONE) && Airstrike != nullptr &&
                   Target != nullptr && !moving) {
            Do_Action(IsProne ? DO_SECONDARY_PRONE : DO_SECONDARY_FIRE, true, false);
            Firing = false;
#endif
        } else if (Is_Deploying()) {
            Do_Action(DO_DEPLOYED, true, false);
        } else {
            // If the soldier is already in this sequence, Do_Action returns without resetting the
            // stage, which keeps counting past the row's length; Shape_Number wraps it, and so the
            // pose loops.
            Do_Action(IsProne ? DO_PRONE : DO_READY, true, false);
        }
    }
    if (Doing == DO_PARADROP && !IsFalling) Do_Action(DO_READY, true, false);
#if TV2_EDITION_QM
    // IsChanged limits the sounds to the tick on which the stage moved on, or a slow sequence
    // would repeat them while one frame is held. The stage is wrapped as in Shape_Number, so a
    // looping sequence sounds again in each round.
    if (Doing >= 0 && Doing < DO_COUNT && Stage.IsChanged) {
        DoInfoStruct const& row = Class->DoControls[Doing];
        int const count = row.Count > 0 ? row.Count : 1;
        int const frame = Stage.Fetch_Stage() % count;
        for (int i = 0; i < row.SoundCount && i < DoInfoStruct::SOUND_SLOTS; ++i) {
            if (frame == row.Sounds[i].SoundFrame) VocClass::PlayAt(row.Sounds[i].Sound, Location, nullptr);
        }
    }
#endif
}

int InfantryClass::Shape_Number() const {
    int doing = Doing;
    // With no sequence set, the soldier is shown standing, or treading water, until Doing_AI picks
    // one.
    if (doing < 0 || doing >= DO_COUNT) {
        CellClass const& cell = Map[Location];
        doing = cell.Land == LAND_WATER && !OnBridge ? DO_TREAD : DO_READY;
    }
    DoInfoStruct const* rows = Rows_For(*this);
    if (rows == nullptr) return 0;
    DoInfoStruct const& row = rows[doing];
    int const count = row.Count > 0 ? row.Count : 1;
    int const stage = Stage.Fetch_Stage();
    int frame = stage % count;
    // A remainder takes the sign of the stage, so a negative stage is brought back into 0 to count
    // - 1.
    if (frame < 0) frame += count;
    // No jump means that one set of frames serves all facings.
    if (row.Jump <= 0) return row.Frame + frame;
    DirType direction = PrimaryFacing.Current();
    // A jump jet with a target is drawn facing it rather than along its own heading; in the
    // expansion this is so only if its type does not turn its body.
    if (Class != nullptr && Class->JumpJet && Target != nullptr) {
#if TV2_EDITION_QM
        if (!Class->JumpJetTurn) direction = GetTargetDirection(Target);
#else
        direction = GetTargetDirection(Target);
#endif
    }
    // Rounds the 16-bit direction to 32 steps. Raw 16384 gives 64, then 16, 17 and 8, and
    // HumanShape[8] is 5; with Frame 8, Jump 6 and the third frame, the result is 8 + 2 + 30 = 40.
    // Raw 65535 rounds up to 32, which the remainder brings back to 0 and so within the table.
    int const step = (((direction.Raw >> 8) / 4 + 1) / 2) % 32;
    return row.Frame + frame + HumanShape[step] * row.Jump;
}

void InfantryClass::Draw_It(Point2D const& pixel, TRect<int> const& clip) {
    // Inside a tube the body is not drawn, but the soldier is still listed as selectable and the
    // base class draws its part.
    if (TubeIndex != -1) {
        if (TacticalMap != nullptr) TacticalMap->Add_To_Selectables(this, pixel);
        FootClass::Draw_It(pixel, clip);
        return;
    }
    int tint = 0;
#if TV2_EDITION_QM
    if (IsBerserk && Rule != nullptr) tint = Rules_Tint_Colour(Rule->BerserkColor);
    // Shroud over the soldier cancels the berserk colour, so this has to come after the tint is
    // set.
    if (Map.Is_Shrouded(Center_Coord())) tint = 0;
#endif
    int const height = Get_Height_AGL();
    // While a drop pod is above the ground the pod is drawn in the soldier's place, its shadow
    // first so that the body covers it. At height 0 the soldier's own shape is used.
    if (height > 0 && Locomotor_Of_Class(Locomotor.Get(), LocomotionClass::CLSIDs::Droppod)) {
        ShapeSet const* const pod = ObjectTypeClass::Load_Cached_Shape("POD.SHP", true);
        if (pod != nullptr) {
            int const frame = Locomotor->Drawing_Code();
            if (LogicalSurface != nullptr && NormalDrawer != nullptr)
                Draw_Shape(*LogicalSurface, *NormalDrawer, pod, frame, pixel + Locomotor->Shadow_Point(),
                           clip, ShapeFlags_Type(0x2E01), nullptr, 0, ZGRADIENT_0, 1000);
            Draw_Body(pod, frame, pixel, clip, 0, ZGRADIENT_0, 1000, tint);
        }
        FootClass::Draw_It(pixel, clip);
        return;
    }
    ShapeSet const* const image = Get_Image_Data();
    if (image == nullptr) return;
    if (TacticalMap != nullptr) TacticalMap->Add_To_Selectables(this, pixel);
    int const light = Soldier_Light();
    Point2D const raised{pixel.X, pixel.Y - IonRippleOffset};
    // Over a bridge the shadow falls on the deck, so the deck's height is taken off. A soldier
    // standing on it comes to 0 and gets no separate shadow.
    int const shadow_height = height - (Over_Bridge_Body() ? BRIDGE_LEPTON_HEIGHT : 0);
    if (shadow_height > 0 && LogicalSurface != nullptr && NormalDrawer != nullptr) {
        if (!ShadowLooked) {
            ShadowLooked = true;
            ShadowShapes = ObjectTypeClass::Load_Cached_Shape("INFSHDW.SHP", true);
        }
        ShapeSet const* const shadow = ShadowShapes;
        if (shadow != nullptr) {
            // The shadow is moved down the screen by the remaining height, back to the surface
            // under the soldier.
            Point2D const at{raised.X, raised.Y + Tactical::Z_Lepton_To_Pixel(shadow_height)};
            Draw_Shape(*LogicalSurface, *NormalDrawer, shadow, 1, at, clip, ShapeFlags_Type(0x2601), nullptr,
                       0, ZGRADIENT_0, 1000);
        }
    }
    int frame = Shape_Number();
    SHPStruct const* const data = image->GetData();
    // The rows come from the type's settings and the frame count from the shape, and the two may
    // disagree. Frame 0 stands in for one out of range, so no frame is read past the shape's end.
    if (data == nullptr || frame < 0 || frame >= data->Frames) {
        Log_Frames_Outside(*this, frame);
        frame = 0;
    }
    Draw_Body(image, frame, raised, clip, -10, ZGradientType(2), light, tint);
    FootClass::Draw_It(pixel, clip);
}

// The cached pointer does not own the shape. Call this when loaded shapes are dropped, so that the
// next soldier in the air looks it up again; both values must be reset together.
void InfantryClass::Forget_Shadow_Shape() {
    ShadowLooked = false;
    ShadowShapes = nullptr;
}

// The body tests the depth the terrain stage left and writes none: the object stage draws afresh
// every frame over the kept terrain, whose depth is restored only under dirty areas, so a soldier
// standing still would fail the test against its own depth of the frame before and vanish.
void InfantryClass::Draw_Body(ShapeSet const* shape, int frame, Point2D const& at, TRect<int> const& clip,
                              int depth, ZGradientType gradient, int light, int tint) {
#if TV2_EDITION_QM
    Draw_Object(shape, frame, at, clip, DirType{0, 0}, 256, depth, gradient, false, light, tint, nullptr, 0,
                Point2D{0, 0}, ShapeFlags_Type(0u));
#else
    (void)tint;
    Draw_Object(shape, frame, at, clip, DirType{0, 0}, 256, depth, gradient, false, light, nullptr, 0,
                Point2D{0, 0}, ShapeFlags_Type(0u));
#endif
}

// The cell across the span carries the bridge too: the one north when the span runs that way.
bool InfantryClass::Over_Bridge_Body() const {
    CellClass const& cell = Map[Center_Coord()];
    // Off the map the lookup yields the shared invalid cell, whose flags say nothing about a
    // bridge.
    if (&cell == &MapClass::Invalid_Cell()) return false;
    if ((cell.Flags & CellClass::FLAG_BRIDGE_HERE) == 0 || Get_Height_AGL() < BRIDGE_LEPTON_HEIGHT)
        return false;
    FacingType const across = (cell.Flags & CellClass::FLAG_EAST_WEST_BRIDGE) != 0 ? FACING_N : FACING_W;
    Cell const next = Adjacent_Cell(cell.CellID, across);
    // The neighbour is checked for validity before its flags are read, as a span can reach the
    // map's edge.
    return Map.Is_Valid(next) && (Map[next].Flags & CellClass::FLAG_BRIDGE_HERE) != 0;
}

int InfantryClass::Soldier_Light() const {
    CellClass const& cell = Map[Center_Coord()];
    int light = &cell == &MapClass::Invalid_Cell() ? 1000 : cell.Intensity;
    bool const dark = &cell != &MapClass::Invalid_Cell() && (cell.Flags & CellClass::FLAG_SHADOWED) != 0;
    // The deck's mark is the bridge bit the depth fudge reads too.
    bool const under_deck =
        &cell != &MapClass::Invalid_Cell() && (cell.Flags & CellClass::FLAG_BRIDGE_HERE) != 0;
    int const height = Get_Height_AGL();
    // A soldier more than half the deck's height up in a bridge cell is lit like one on the deck
    // even if OnBridge is not set. This branch comes first, so the shadow that darkens the ground
    // by 500 does not dim it.
    if (OnBridge || (height > BRIDGE_LEPTON_HEIGHT / 2 && under_deck)) {
        int level = 0;
        if (Scen != nullptr) {
            level = Scen->NormalLighting.Level;
            // One lighting applies at a time: an ion storm outranks the psychic dominator, and
            // that outranks a nuclear flash.
            if (IonStormClass::Is_Ion_Storm_Active()) {
                level = Scen->IonLighting.Level;
#if TV2_EDITION_QM
            } else if (PsyDom::Active()) {
                level = Scen->DominatorLighting.Level;
#endif
            } else if (NukeFlash::IsFadingIn()) {
                level = Scen->NukeLighting.Level;
            }
        }
        // The division comes first and drops the remainder, so light grows in steps of two levels
        // of height: five levels up gives 2 times the lighting's Level, and one level up gives
        // nothing.
        light += height / (2 * LEVEL_LEPTON_H) * level;
    } else if (dark) {
        light -= 500;
    }
    if (Rule != nullptr) light += Rule->ExtraInfantryLight;
    return light;
}

void InfantryClass::Stop_Movement_Animation() {
    // Clears Doing directly, without going through Do_Action, so no new sequence starts here; the
    // next Doing_AI finds DO_NONE and picks one. Other sequences are left to finish.
    if (Doing == DO_WALK || Doing == DO_CRAWL || Doing == DO_SWIM) Doing = DO_NONE;
}

void InfantryClass::Movement_Stopped() {
    if (!IsDeployPending) return;
    // Cleared before the sequence is asked for, so a wish to deploy is spent on the first stop and
    // a later one does not deploy the soldier again.
    IsDeployPending = false;
    Do_Action(DO_DEPLOY, false, false);
}
