// Every thing that can stand on the map: position, strength, the limbo and on-map state, and
// its place in the display and logic layers.
#pragma once

#include "mxaudio/audevent.h"
#include "objects/abstract.h"

class AnimClass;
class BombClass;
class LineTrail;
class TagClass;

class ObjectClass : public AbstractClass {
public:
    // In limbo, alive, at COORD_NONE, listed in Objects and the three listener lists.
    ObjectClass();
    ObjectClass(NoInitClass const& noinit);
    // Leaves every list it joined, the selection and the logic layer.
    virtual ~ObjectClass();

    // Leaves the selection.
    virtual void Unselect();
    // Joins the selection; false when the object cannot be selected now.
    virtual bool Select();
    // The drawing order key: X + Y of the drawn position.
    virtual int Sort_Y() const;

    // Compare the drawing order keys, signed.
    bool operator<(ObjectClass const& other) const { return Sort_Y() < other.Sort_Y(); }
    bool operator>(ObjectClass const& other) const { return Sort_Y() > other.Sort_Y(); }

    int FallRate;
    ObjectClass* NextObject;
    TagClass* AttachedTag;
    BombClass* AttachedBomb;
    AudioController AmbientSoundController;
    AudioController CustomSoundController;
    int CustomSound;
    bool IsBombVisible;
    int Strength;
    int PredictedStrength;
    bool IsOnMap;
    bool NeedsRedraw;
    bool IsInLimbo;
#if TV2_EDITION_QM
    bool IsInOpenTopped;
#endif
    bool IsSelected;
    bool HasParachute;
#if TV2_EDITION_QM
    AnimClass* Parachute;
#endif
    bool OnBridge;
    bool IsFalling;
    bool WasFalling;
    bool DiesOnLanding;
    bool IsAlive;
    LayerType LastLayer;
    bool IsInLogic;
    bool IsOnScreen;
    Coord Location;
    ::LineTrail* LineTrail;
};

TV2_ORIGINAL_NAME(ObjectClass, "ObjectClass");
