// The full-screen lighting modes, as far as the cell lighting asks whether one runs and the logic
// tick advances them.
#pragma once

#include "foundation/coord.h"
#include "foundation/vector.h"

class AnimClass;
class HouseClass;

class IonStormClass {
public:
    static bool Is_Ion_Storm_Active();
    // The storm's turn of the frame.
    static void AI();
    // Ends a storm at once, makes the storm state anew, and applies a loaded storm's effects.
    static void Ion_Storm_End();
    static void Init();
    static void Apply_Secondary_Effect();

#if !TV2_EDITION_QM
    // The storm and the nuke flash; the times are -1 while not running.
    static int IsActive;
    static int Deferment;
    static int NukeFlashState;
    static HouseClass* Owner;
    static int IsEnding;
    static int StartFrame;
    static int Duration;
    static int NukeFlashStart;
    static int NukeFlashDelay;
    static Cell Coords;
    static DynamicVectorClass<AnimClass const*> CloudsManifesting;
    static DynamicVectorClass<AnimClass const*> CloudsPresent;
    static DynamicVectorClass<AnimClass const*> BoltsPresent;
#endif
};

#if TV2_EDITION_QM
// The expansion keeps the storm's state apart from the flash and the dominator.
namespace LightningStorm {
extern Cell Coords;
extern DynamicVectorClass<AnimClass const*> CloudsManifesting;
extern DynamicVectorClass<AnimClass const*> CloudsPresent;
extern DynamicVectorClass<AnimClass const*> BoltsPresent;
// -1 while no storm runs.
extern int StartTime;
extern int Duration;
extern int Active;
extern int Deferment;
extern HouseClass* Owner;
extern int TimeToEnd;
} // namespace LightningStorm
#endif

namespace NukeFlash {
bool IsFadingIn();
bool IsFadingOut();
#if TV2_EDITION_QM
// -1 while no flash runs.
extern int StartTime;
extern int Duration;
extern int Status;
#endif
} // namespace NukeFlash

#if TV2_EDITION_QM
namespace PsyDom {
bool Active();
extern Cell Coords;
extern int Status;
extern AnimClass* Anim;
extern HouseClass* Owner;
} // namespace PsyDom
#endif
