// The tracker of aircraft on kamikaze runs, as far as the detaching of dying things needs it.
#pragma once

class AbstractClass;

#if TV2_EDITION_QM
class Kamikaze {
#else
class KamikazeClass {
#endif
public:
    // Drops the thing from the runs.
    void Remove(AbstractClass const* thing);
    // Steers the aircraft of the runs.
    void Update();
};

#if TV2_EDITION_QM
extern Kamikaze KamikazeInstance;
#else
extern KamikazeClass Kamikazes;
#endif
