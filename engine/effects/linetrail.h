// The fading line an object trails behind it: a ring of the owner's recent positions whose
// intensity falls by a fixed step each update.
#pragma once

#include "foundation/coord.h"
#include "foundation/vector.h"
#include "graphics/palette.h"

class ObjectClass;

class LineTrail {
public:
    enum { POINT_COUNT = 32 };

    struct TrailPoint {
        Coord Position;
        // 0 to 255.
        int Intensity;
    };

    // Grey, fading 16 a step, every point unset; lists itself in LineTrailArray.
    LineTrail();
    ~LineTrail();

    // Doubled at the lowest detail setting.
    void Set_Decrement(int decrement);
    // The owner lets go; the trail fades out by itself.
    void Release_Owner();
    // Records the owner's position and fades every point.
    void Update();
    void Draw();
    // Let go and faded out.
    bool Is_Expired() const;

    // Each trail, the last first: updated, then deleted when expired or else drawn.
    static void Process_All();
#if TV2_EDITION_QM
    static void Delete_All();
#else
    static void Delete_All_Line_Trails();
#endif

    RGBClass Color;
    ObjectClass* Owner;
    int Decrement;
    // The newest point; the ring runs backwards from it.
    int Head;
    TrailPoint Points[POINT_COUNT];
};

extern DynamicVectorClass<LineTrail*> LineTrailArray;

// A new trail behind the owner; null when none can be made.
LineTrail* New_Line_Trail(RGBClass const& color, int decrement, ObjectClass* owner);
