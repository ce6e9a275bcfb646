// The tracker of missiles on kamikaze runs: each enrolled aircraft is ordered again every 30
// frames, its ammunition refilled to one shot, to strike its cell.
#pragma once

#include <objidl.h>

#include "originalsave.h"

#include "foundation/timer.h"
#include "foundation/vector.h"

class AbstractClass;
class AircraftClass;

// One missile and the cell it strikes; 16 bytes in a saved game.
struct KamikazeControl {
    AircraftClass* Aircraft;
    AbstractClass* Target;
};

TV2_ORIGINAL_NAME(KamikazeControl, "KamikazeControl");

#if TV2_EDITION_QM
class Kamikaze {
#else
class KamikazeClass {
#endif
public:
    // The first re-ordering comes 100 frames after start.
#if TV2_EDITION_QM
    Kamikaze();
    ~Kamikaze();
#else
    KamikazeClass();
    ~KamikazeClass();
#endif

    // Enrols a missile to strike the cell under the target, or the cell ahead of it.
    void Add(AircraftClass* aircraft, AbstractClass* target);
    // The 30-frame re-ordering.
    void Update();
    // Forgets an aircraft that leaves the game, or moves a target that does onto its cell.
    void Remove(AbstractClass const* thing);
    // Deletes every entry; the next update re-orders at once.
    void Clear();
    HRESULT Save(IStream* stream);
    HRESULT Load(IStream* stream);

    CDTimerClass<FrameTimerClass> UpdateTimer;
    // Owns its entries.
    DynamicVectorClass<KamikazeControl*> Nodes;
};

#if TV2_EDITION_QM
extern Kamikaze KamikazeInstance;
#else
extern KamikazeClass Kamikazes;
#endif
