// Every thing that can stand on the map: its start values and the lists it belongs to.
#include "objects/object.h"

#include "foundation/globals.h"
#include "game/logic.h"
#include "objects/tracker.h"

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
    Objects.Add(this);
    ObjectPtrTracker.Add(this);
    AbstractTypePtrTracker.Add(this);
    TagPtrTracker.Add(this);
    KindFlags |= KIND_OBJECT;
}

ObjectClass::ObjectClass(NoInitClass const& noinit) : AbstractClass(noinit) {}

void ObjectClass::Unselect() {
    CurrentObject.Delete(this);
    IsSelected = false;
}

ObjectClass::~ObjectClass() {
    ObjectsToDelete.Delete(this);
    Objects.Delete(this);
    CurrentObject.Delete(this);
    ObjectPtrTracker.Delete(this);
    AbstractTypePtrTracker.Delete(this);
    TagPtrTracker.Delete(this);
    NextObject = nullptr;
    IsAlive = false;
    if (IsInLogic) Logic.Remove(this);
}
