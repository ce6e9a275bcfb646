// The experience level of one combat object and the arithmetic of gaining it from kills.
#pragma once

class VeterancyClass {
public:
#if TV2_EDITION_QM
    typedef float LevelType;
#else
    typedef double LevelType;
#endif

    VeterancyClass() : Veterancy(0) {}

    void Made_A_Kill(int cost, int value);
    bool Is_Dumbass() const {
        return Veterancy < 0;
    }
    bool Is_Rookie() const {
        return Veterancy >= 0 && Veterancy < 1;
    }
    bool Is_Veteran() const {
        return Veterancy >= 1 && Veterancy < 2;
    }
    bool Is_Elite() const {
        return Veterancy >= 2;
    }
    int Remaining_Levels() const;
    void Set_Dumbass(bool on) {
        Veterancy = on ? LevelType(-0.25) : LevelType(0);
    }
    void Set_Veteran(bool on) {
        Veterancy = on ? LevelType(1.0) : LevelType(0);
    }
    void Set_Elite(bool on) {
        Veterancy = on ? LevelType(2.0) : LevelType(0);
    }
    int To_Integer() const;
    void From_Integer(int value);
#if !TV2_EDITION_QM
    double Modify(double factor) const;
#endif

    // The rules' "VeteranRatio" and "VeteranCap" of [General]; the rules reader sets them.
    static double VeteranRatio;
    static double VeteranCap;

    LevelType Veterancy;
};
