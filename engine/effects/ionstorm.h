// The full-screen lighting modes, as far as the cell lighting asks whether one runs and the logic
// tick advances them.
#pragma once

class IonStormClass {
public:
    static bool Is_Ion_Storm_Active();
    // The storm's turn of the frame.
    static void AI();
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
