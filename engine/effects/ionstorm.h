// The full-screen lighting modes, as far as the cell lighting asks whether one runs and the logic
// tick advances them.
#pragma once

#include <objidl.h>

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
    // Starts a storm over the cell, or schedules it `deferment` frames ahead.
    static void Ion_Storm_Begin(int duration, int deferment, Cell centre, HouseClass* owner);
    // Ends a running storm at once.
    static void Ion_Storm_Stop();
    static void Set_Ion_Storm_Active(bool active);
    // One cloud over the cell; the bolt of a cloud into the cell under the coordinate.
    static void Lightning_Bolt(Cell cell);
    static void Lightning_Strike(Coord coord);
    // Re-tints every drawer and recolours the cells.
    static void Set_Lighting(int red, int green, int blue, bool override);
    // The lighting of the strongest running effect.
    static void Update_Lighting();
    static void Start_Nuke_Flash();
    static void End_Nuke_Flash();
    // The storm's, the flash's and the dominator's state among a saved game's values. A load reads
    // field-wise: the pointers come through the swizzle manager and a failed load leaves the
    // effects as they were.
    static HRESULT Save(IStream* stream);
    static HRESULT Load(IStream* stream);

#if !TV2_EDITION_QM
    // A storm pending or raging: a second one is refused, with the message.
    static bool Is_Ion_Storm_Pending();
    static void Ion_Storm_Active_Message();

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
// A storm pending or raging: a second one is refused.
bool HasDeferment();
void PrintMessage();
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
void Start(HouseClass* owner, Cell target);
void Update();
void Fire();
void PrintMessage();
extern Cell Coords;
extern int Status;
extern AnimClass* Anim;
extern HouseClass* Owner;
} // namespace PsyDom
#endif
