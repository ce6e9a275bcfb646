// The experience level of one combat object.
#include "veterancy.h"

#include <cmath>

// Until the rules are read: three times its own cost in kills per level, elite at most.
double VeterancyClass::VeteranRatio = 3.0;
double VeterancyClass::VeteranCap = 2.0;

void VeterancyClass::Made_A_Kill(int cost, int value) {
    double sum = double(Veterancy) + double(value) / (double(cost) * VeteranRatio);
    // A free victim of a free killer gives nothing to learn, not an undefined level.
    if (std::isnan(sum)) return;
#if TV2_EDITION_QM
    float level = float(sum);
    Veterancy = level > float(VeteranCap) ? float(VeteranCap) : level;
#else
    Veterancy = sum > VeteranCap ? VeteranCap : sum;
#endif
}

int VeterancyClass::Remaining_Levels() const {
    if (Veterancy >= 2) return 0;
    if (Veterancy >= 1) return 1;
    return 2;
}

int VeterancyClass::To_Integer() const {
#if TV2_EDITION_QM
    return int(Veterancy * 100.0f);
#else
    return int(Veterancy * 100.0);
#endif
}

void VeterancyClass::From_Integer(int value) {
#if TV2_EDITION_QM
    Veterancy = float(value) * 0.01f;
#else
    Veterancy = double(value) * 0.01;
#endif
}

#if !TV2_EDITION_QM
double VeterancyClass::Modify(double factor) const {
    double level = std::floor(Veterancy);
    if (level < -0.01) return 1.0 / (1.0 - level);
    if (level > 0.01) return 1.0 + factor * level;
    return 1.0;
}
#endif
