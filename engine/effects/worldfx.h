// The world effects that the logic tick advances once a frame: spot lights, lasers, the ion
// storm, light sources, ion blasts, alpha shapes and the expansion's full-screen chrono effect;
// and the screen effects whose state paces the ambient light's fade.
#pragma once

class SpotLightClass {
public:
    static void Update_All();
};

class LaserDrawClass {
public:
    static void Update_All();
};

class IonStormClass {
public:
    static void AI();
};

class LightSourceClass {
public:
    // Relights the cells of the light sources that changed; `stage` and `force` choose how much.
    static void Process_Lighting(int stage, bool force);
};

class IonBlastClass {
public:
    static void Update_All();
};

class AlphaShapeClass {
public:
    static void Update_All();
};

class NukeFlash {
public:
    static bool IsFadingIn();
    static bool IsFadingOut();
};

#if TV2_EDITION_QM
class ChronoScreenEffect {
public:
    static void Update();
    static bool Active();
};

class PsyDom {
public:
    static bool Active();
};
#endif
