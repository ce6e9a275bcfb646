// The full-screen lighting modes, as far as the cell lighting asks whether one runs.
#pragma once

class IonStormClass {
public:
    static bool Is_Ion_Storm_Active();
};

namespace NukeFlash {
bool IsFadingIn();
} // namespace NukeFlash

#if TV2_EDITION_QM
namespace PsyDom {
bool Active();
} // namespace PsyDom
#endif
