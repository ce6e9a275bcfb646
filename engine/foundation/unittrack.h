// Per-type unit totals that the statistics packet carries in network byte order.
#pragma once

class UnitTrackerClass {
public:
    enum { UNIT_MAX = 512 };

    UnitTrackerClass();

    void Clear_Unit_Total();
    void Increment_Unit_Total(int index);
    void Decrement_Unit_Total(int index);
    void Populate_Unit_Count(int count);
    int Get_Unit_Total();
    void To_Network_Format();
    void To_PC_Format();

    int UnitTotals[UNIT_MAX];
    int UnitCount;
    int InNetworkFormat;
};
