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
    // The credits the store is worth at each type's value, the running total cut to a whole number
    // after each type; types holding nothing (or less) add nothing.
    int Get_Total_Value() const;
    // Adds to one type; a type beyond the four is refused with a log line.
    void Increase_Amount(float amount, int type);
    // Takes up to `amount` of one type, never below 0, and answers what was taken.
    float Decrease_Amount(float amount, int type);
    // Per-type sums and differences; a difference may go below 0.
    StorageClass operator+(StorageClass const& other) const;
    StorageClass operator-(StorageClass const& other) const;
    StorageClass operator+=(StorageClass const& other);
    StorageClass operator-=(StorageClass const& other);
    // The lowest type holding more than 0; -1 for none.
    int First_Used_Slot() const;

    float Amounts[4];
};

// The whole part (towards zero) of a single-precision money sum, held inside the int range rather
// than wrapped; NaN gives 0.
int Storage_Whole(float value);

// How full a store of `amount` is of `capacity`, in quarters 0 to 4 rounded to the nearest; 0
// without capacity.
int Storage_Fill_Level(double amount, int capacity);
