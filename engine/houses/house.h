// Houses: the parties of a game, each made from a country type; as far as the map layer and the
// carry-over between missions ask them, whether the local player controls one, its threat per
// region, its money and difficulty, and the local player's own house.
#pragma once

#include "foundation/defines.h"
#include "objects/abstract.h"

class HouseTypeClass;

// The settings a scenario gives a house.
struct HouseStaticClass {
    int IQ = 0;
    int TechLevel = 1;
    int Allies = 0;
    // The starting credits, which the score screen's economy rating compares with.
    int Credits = 0;
#if TV2_EDITION_QM
    int Edge = -1;
#else
    int Edge = 0;
#endif
};

class HouseClass : public AbstractClass {
public:
    // Enters Houses; a null country is allowed.
    HouseClass(HouseTypeClass const* country);
    HouseClass(NoInitClass const& noinit);
    ~HouseClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    RTTIType Fetch_RTTI() const override;
    int Fetch_Object_Size() const override;

    // True for a house that the local player controls.
    bool Is_Player_Control() const;
    // The house's threat value of a threat region (the map's `Cell_Region` number).
    int Region_Threat_Value(int region) const;
    // The credits with the value of the stored resources.
    int Available_Money() const;
    // Adds to the credits.
    void Refund_Money(int amount);
    // Plays the house at a difficulty; answers the one it played at.
    DiffType Assign_Handicap(DiffType difficulty);
    // The place in Houses of the house of that name, -1 for none.
    static int FindIndexByName(char const* name);

    HouseTypeClass const* Class;
    // The two flags of a house a human plays.
    bool IsHuman = false;
    bool IsPlayerControl = false;
    DiffType Difficulty = DIFF_NORMAL;
    HouseStaticClass Static;
    int Balance = 0;
};

extern GUID CLSID_HouseClass;

// The local player's house; null until a game has houses.
extern HouseClass* PlayerPtr;
