// Electric bolts: three swaying strands between a firer and its target, drawn and aged once a
// rendered frame and never saved.
#pragma once

#include "foundation/coord.h"
#include "foundation/vector.h"

class TechnoClass;

class EBolt {
public:
    EBolt();
    // A bound bolt lets go of its vehicle.
    ~EBolt();

    // Joins EBoltArray and puts sparks at the end point.
    void Fire(Coord start, Coord end, int depth);
#if TV2_EDITION_QM
    // Binds only an active vehicle that is not in limbo.
    void SetOwner(TechnoClass* techno, int weapon);
    Coord GetSourceCoords() const;
#else
    void Set_Owner(TechnoClass* techno, int weapon);
    Coord Owner_Coord() const;
#endif
    void Draw();
    void Draw_Bolt(Coord start, Coord end, int colour);
    void Draw_Line(Coord from, Coord to, int colour, int depth_from, int depth_to);

    static void Update_All();
    static void Delete_All();

    Coord Start;
    Coord End;
    // 0, or negative for a bolt fired by a building.
    int DepthBias;
    // Drives the sway of the middle.
    int Phase;
    // Not owned.
    TechnoClass* Owner;
    int Weapon;
    // Halved on every draw; 0 has expired.
    int Lifetime;
    bool IsAlternateColor;
};

// Every live bolt; the list owns them.
extern DynamicVectorClass<EBolt*> EBoltArray;
