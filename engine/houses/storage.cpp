// A store of harvested resource.
#include "houses/storage.h"

#include <cmath>

float StorageClass::Get_Amount(int type) const {
    if (type < 0 || type >= 4) return 0.0f;
    return Amounts[type];
}

float StorageClass::Get_Total_Amount() const {
    float total = 0.0f;
    for (float amount : Amounts) total = std::trunc(total + amount);
    return total;
}
