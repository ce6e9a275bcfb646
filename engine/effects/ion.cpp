// The lightning storm's and the full-screen effects' state.
#include "effects/ionstorm.h"

#if TV2_EDITION_QM
namespace LightningStorm {
Cell Coords(0, 0);
DynamicVectorClass<AnimClass const*> CloudsManifesting;
DynamicVectorClass<AnimClass const*> CloudsPresent;
DynamicVectorClass<AnimClass const*> BoltsPresent;
int StartTime = -1;
int Duration = -1;
int Active = 0;
int Deferment = 0;
HouseClass* Owner = nullptr;
int TimeToEnd = 0;
} // namespace LightningStorm

namespace NukeFlash {
int StartTime = -1;
int Duration = -1;
int Status = 0;
} // namespace NukeFlash

namespace PsyDom {
Cell Coords(0, 0);
int Status = 0;
AnimClass* Anim = nullptr;
HouseClass* Owner = nullptr;
} // namespace PsyDom
#else
int IonStormClass::IsActive = 0;
int IonStormClass::Deferment = 0;
int IonStormClass::NukeFlashState = 0;
HouseClass* IonStormClass::Owner = nullptr;
int IonStormClass::IsEnding = 0;
int IonStormClass::StartFrame = -1;
int IonStormClass::Duration = -1;
int IonStormClass::NukeFlashStart = -1;
int IonStormClass::NukeFlashDelay = -1;
Cell IonStormClass::Coords(0, 0);
DynamicVectorClass<AnimClass const*> IonStormClass::CloudsManifesting;
DynamicVectorClass<AnimClass const*> IonStormClass::CloudsPresent;
DynamicVectorClass<AnimClass const*> IonStormClass::BoltsPresent;
#endif
