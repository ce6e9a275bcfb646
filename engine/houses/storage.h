// A store of harvested resource: one amount for each of the first four resource types, as houses,
// buildings and harvesters hold it.
#pragma once

class StorageClass {
public:
    StorageClass() : Amounts{0.0f, 0.0f, 0.0f, 0.0f} {}

    // The amount of one type; 0 for a type beyond the four that can be stored.
    float Get_Amount(int type) const;
    // The four amounts added in type order, the running sum cut to a whole number after each.
    float Get_Total_Amount() const;

    float Amounts[4];
};
