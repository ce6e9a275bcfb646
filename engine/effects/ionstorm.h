// The full-screen lighting modes, as far as the cell lighting asks whether one runs and the logic
// tick advances them.
#pragma once

class IonStormClass {
public:
    static bool Is_Ion_Storm_Active();
    // The storm's turn of the frame.
    static void AI();
    // Ends a storm at once, makes the storm state anew, and applies a loaded storm's effects.
    static void Ion_Storm_End();
    static void Init();
    static void Apply_Secondary_Effect();
};

namespace NukeFlash {
bool IsFadingIn();
bool IsFadingOut();
} // namespace NukeFlash

#if TV2_EDITION_QM
namespace PsyDom {
bool Active();
} // namespace PsyDom
#endif
