// Gates: opening for their owner's traffic and closing once the last has left.
#include "buildings/building.h"
#include "buildings/building_local.h"
#include "buildings/builtype.h"
#include "display/tactical.h"
#include "map/cell.h"
#include "objects/mission.h"
#include "rules/rules.h"
#include "sound/voc.h"

namespace building_gate_steps {

// The steps run in this order, but GATE_START jumps straight to GATE_OPEN when the door is already
// up.
enum GateStep { GATE_START, GATE_OPENING, GATE_OPEN, GATE_CLOSE, GATE_CLOSING, GATE_SHUT };

// Another object on a foundation cell keeps the gate open.
bool Someone_In_The_Way(BuildingClass const& gate) {
    Cell const origin(short(gate.Location.X / 256), short(gate.Location.Y / 256));
    // The list ends at the entry with 0x7FFF in both X and Y; one alone does not end it.
    for (Cell const* offset = gate.Class->Occupy_List(); offset->X != 0x7FFF || offset->Y != 0x7FFF;
         ++offset) {
        CellClass* const cell = building_local::Real_Cell(origin.X + offset->X, origin.Y + offset->Y);
        if (cell == nullptr) continue;
        for (ObjectClass* object = cell->OccupierPtr; object != nullptr; object = object->NextObject)
            if (object != &gate && object->Is_Techno_Kind()) return true;
    }
    return false;
}

void Restart_Close_Wait(BuildingClass& gate) {
    // A GateCloseDelay of 0.5 gives a wait of 450.
    gate.GateCloseWait = int(900.0 * gate.Class->GateCloseDelay);
#if TV2_EDITION_QM
    // The gate member of the building keeps its place and is started, though the door timer
    // runs the gate.
    gate.GateTimer.Timer = gate.GateCloseWait.Value();
#endif
}

} // namespace building_gate_steps

bool BuildingClass::Is_Gate_Open() const {
    // Anything that is not a gate counts as open, so callers may ask without checking the type
    // first.
    if (Class == nullptr || !Class->Gate) return true;
    return Mission == MISSION_OPEN && UnloadTimer.Is_Count_Up_Complete();
}

// Asks for the gate and tells whether it can be passed now. A false answer means the caller has to
// ask again later.
bool BuildingClass::Open_Gate() {
    if (Class == nullptr || !Class->Gate) return true;
    // A closing gate is still in MISSION_OPEN, so the mission alone cannot tell; the direction of
    // the timer decides whether the opening must be started again.
    bool const closing = UnloadTimer.Is_Count_Down_Active() || UnloadTimer.Is_Count_Down_Complete();
    if (Mission == MISSION_OPEN && !closing) return Is_Gate_Open();
    Mission = MISSION_NONE;
    QueueMission(MISSION_OPEN, false);
    Commence();
    return false;
}

// Runs one step of the gate per call. It returns 0 while the door moves, so that the stages follow
// closely, and the mission's normal delay while it merely waits.
int BuildingClass::Do_MISSION_OPEN() {
    using namespace building_gate_steps;
    BuildingTypeClass const* const type = Class;
    if (type == nullptr || !type->Gate) {
        QueueMission(MISSION_GUARD, false);
        return 1;
    }
    MissionControlClass const* const control = Current_Mission_Control();
    int const rate = control != nullptr ? control->Normal_Delay() : 1;
    double const door_time = type->DeployTime;

    // Shared by both directions of travel: finishes a completed closing, then turns the timer's
    // progress into a picture stage. Progress of 0.5 with six stages gives stage 3, and a redraw
    // is asked for only when the stage changes.
    auto moving = [this, type]() {
        if (UnloadTimer.Is_Count_Down_Complete()) {
            Enter_Idle_Mode(false, true);
            MissionStep = GATE_SHUT;
            Mark_For_Redraw();
        }
        bool const moves = UnloadTimer.Is_Count_Up_Active() || UnloadTimer.Is_Count_Down_Active();
        if (!moves && !UnloadTimer.Is_Count_Up_Complete()) return 0;
        int const stage = int(UnloadTimer.Percent_Complete() * type->GateStages);
        if (stage != GateStage) {
            GateStage = static_cast<signed char>(stage);
            Mark_For_Redraw();
        }
        return 0;
    };

    switch (MissionStep) {
    case GATE_START:
        if (UnloadTimer.Is_Count_Up_Complete()) {
            Restart_Close_Wait(*this);
            MissionStep = GATE_OPEN;
            return rate;
        }
        if (!UnloadTimer.Is_Count_Up_Active()) {
            if (UnloadTimer.Is_Count_Down_Active()) {
                // A door caught while closing turns round where it is instead of starting again
                // from shut, and skips the sound.
                UnloadTimer.Reverse();
            } else {
                UnloadTimer.Count_Up(door_time);
                if (Rule != nullptr) VocClass::PlayAt(Rule->GateDown, Center_Coord(), nullptr);
                if (TacticalMap != nullptr) {
                    TRect<int> dirty = RenderRect;
                    // RenderRect is copied and shifted to the view's own origin: X 200 with the
                    // view at 168 becomes 32.
                    dirty.X -= TacticalRect.X;
                    dirty.Y -= TacticalRect.Y;
                    TacticalMap->Register_Dirty_Area(dirty, false);
                }
            }
        }
        MissionStep = GATE_OPENING;
        Restart_Close_Wait(*this);
        return 0;
    case GATE_OPENING:
        // The step moves on first, yet moving() still runs, so the fully open stage gets drawn.
        if (UnloadTimer.Is_Count_Up_Complete()) MissionStep = GATE_OPEN;
        return moving();
    case GATE_CLOSING:
        return moving();
    case GATE_OPEN:
        if (Someone_In_The_Way(*this)) {
            // Each check that finds the way blocked starts the wait anew, so the full delay runs
            // from the last time someone was seen there.
            Restart_Close_Wait(*this);
            return rate;
        }
        if (GateCloseWait.Value() == 0) MissionStep = GATE_CLOSE;
        return rate;
    case GATE_CLOSE:
        UnloadTimer.Count_Down(door_time);
        MissionStep = GATE_CLOSING;
        if (Rule != nullptr) VocClass::PlayAt(Rule->GateUp, Center_Coord(), nullptr);
        return 0;
    // GATE_SHUT ends here: nothing happens until the mission is started again or replaced.
    default:
        return rate;
    }
}
