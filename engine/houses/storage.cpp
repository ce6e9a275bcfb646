// A store of harvested resource: its amounts, their value at each resource type's price, and the
// fill level the storage buildings show.
#include "houses/storage.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "foundation/globals.h"
#include "map/verdite.h"

namespace {

// Keeps four float amounts per store and turns them into whole credits and fill levels. Changes to
// a single type pass a check that logs and refuses numbers outside 0 to 3, while Get_Amount
// answers 0 for them silently and the operators simply walk all four slots. Money sums go through
// Storage_Whole after each type, so the running total is an int at every step.
bool Storable_Type(int type, char const* what) {
    if (type >= 0 && type < 4) return true;
    std::fprintf(stderr, "houses: %s of resource type %d ignored: a store holds types 0 to 3\n", what, type);
    return false;
}

} // namespace

// The range tests come before the cast because converting NaN or an out-of-range float to int is
// undefined. 2147483648.0f is the first float above INT_MAX.
int Storage_Whole(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0f) return INT_MAX;
    if (value <= -2147483648.0f) return INT_MIN;
    return int(value);
}

// Adding 0.5 before the cut rounds to the nearest quarter: 300 of 800 gives 1.5 + 0.5 and so 2,
// 290 of 800 gives 1.95 and so 1.
int Storage_Fill_Level(double amount, int capacity) {
    if (capacity == 0) return 0;
    double const quarters = amount / double(capacity) * 4.0 + 0.5;
    // The negated test also catches NaN, which then fails the > 0.0 comparison and gives 0.
    if (!(quarters > -2147483648.0 && quarters < 2147483648.0)) return quarters > 0.0 ? INT_MAX : 0;
    return int(quarters);
}

float StorageClass::Get_Amount(int type) const {
    if (type < 0 || type >= 4) return 0.0f;
    return Amounts[type];
}

float StorageClass::Get_Total_Amount() const {
    float total = 0.0f;
    // Fractions do not add up across types: 0.6 and 0.6 total 0, not 1.
    for (float amount : Amounts) total = std::trunc(total + amount);
    return total;
}

int StorageClass::Get_Total_Value() const {
    int total = 0;
    for (int type = 0; type < 4; ++type) {
        float const amount = Amounts[type];
        if (!(amount > 0.0f)) continue;
        // A type without an entry in Verdites is priced at 0.
        int const value = type < Verdites.Count() && Verdites[type] != nullptr ? Verdites[type]->Value : 0;
        total = Storage_Whole(amount * float(value) + float(total));
    }
    return total;
}

void StorageClass::Increase_Amount(float amount, int type) {
    if (!Storable_Type(type, "an increase")) return;
    Amounts[type] += amount;
}

float StorageClass::Decrease_Amount(float amount, int type) {
    if (!Storable_Type(type, "a decrease")) return 0.0f;
    // A negative request takes nothing rather than adding.
    if (!(amount > 0.0f)) return 0.0f;
    float const taken = amount < Amounts[type] ? amount : Amounts[type];
    // A slot can be negative after a subtraction; nothing is taken from it then.
    if (!(taken > 0.0f)) return 0.0f;
    Amounts[type] -= taken;
    return taken;
}

StorageClass StorageClass::operator+(StorageClass const& other) const {
    StorageClass sum = *this;
    for (int type = 0; type < 4; ++type) sum.Amounts[type] += other.Amounts[type];
    return sum;
}

StorageClass StorageClass::operator-(StorageClass const& other) const {
    StorageClass difference = *this;
    for (int type = 0; type < 4; ++type) difference.Amounts[type] -= other.Amounts[type];
    return difference;
}

StorageClass StorageClass::operator+=(StorageClass const& other) {
    for (int type = 0; type < 4; ++type) Amounts[type] += other.Amounts[type];
    return *this;
}

StorageClass StorageClass::operator-=(StorageClass const& other) {
    for (int type = 0; type < 4; ++type) Amounts[type] -= other.Amounts[type];
    return *this;
}

int StorageClass::First_Used_Slot() const {
    for (int type = 0; type < 4; ++type) {
        if (Amounts[type] > 0.0f) return type;
    }
    return -1;
}
