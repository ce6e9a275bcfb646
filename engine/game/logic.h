// The logic layer: the objects that take part in the simulation each frame, the logic tick that
// gives everything its turn, and the frame-rate count with the detail level it drives.
#pragma once

#include "game/layer.h"

class AbstractClass;
class ObjectClass;

class LogicClass : public LayerClass {
public:
    // Lists the object once: true when it is (or already was) in the layer, false when the list
    // is full and cannot grow.
    bool Submit(ObjectClass const* object, bool sort = false) override;
    // Only for an object in the logic layer: takes it out, keeping the others' order, and
    // clears its in-logic flag (also when it was not found).
    void Remove(ObjectClass* object);
    // A dying tag leaves LogicTags, every occurrence of it; anything else is ignored.
    virtual void Detach(AbstractClass const* thing, bool all);

    // One logic tick.
    void AI();
    // The shroud's and fog's regrowth, then every moving object's locomotor.
    void Environment_AI();
};

extern LogicClass Logic;

// Every object of the global object lists that is in the logic layer takes its turn, each list
// from its last element to its first.
void Logic_Objects_AI();

// Frames ticked since the frame-rate count last looked.
extern int FramesThisSecond;
// The logic tag being sprung.
extern int LogicTriggerID;

class ScenarioClass;
// The frame's springs of LogicTags, in list order: crates, variables, light, then the timers.
void Spring_Logic_Tags(ScenarioClass const& scen);

namespace FPSCounter {
// Frames counted in the last whole count period (60 ticks), and the totals for the average.
extern int CurrentFrameRate;
extern int TotalFramesElapsed;
extern int TotalTimeElapsed;
// The expensive effects are switched off.
extern bool ReducedEffects;
} // namespace FPSCounter

namespace Detail {
// Effects are reduced below MinFrameRate and come back at MinFrameRate + BufferZoneWidth.
extern int MinFrameRate;
extern int BufferZoneWidth;
// The frame rate below which effects are to be reduced now.
unsigned GetMinFrameRate();
} // namespace Detail

void Set_Frame_Rate_Limit(int rate);
void Set_Buffer_Zone_Width(int width);
