// The word of one-bit scenario options ([SpecialFlags]), the global copy that multiplayer games
// apply, and the small sine tables kept with them.
#pragma once

class HXINIClass;

class SpecialClass {
public:
    // Plain: the global starts zero-filled and the game sets it with Init.
    SpecialClass() = default;

    void Init();
    void Read_INI(HXINIClass& ini);
    void Write_INI(HXINIClass& ini) const;

    // Bits 0-18 only: the word's upper bits are nobody's.
    bool operator==(SpecialClass const& other) const;
    bool operator!=(SpecialClass const& other) const { return !(*this == other); }

    // The whole word, bit 0 lowest.
    unsigned Word() const;
    void Set_Word(unsigned word);

    unsigned Bit0 : 1;
    unsigned Bit1 : 1;
    unsigned IsFirstRun : 1;       // the first-run intro plays
    unsigned IsSkipIntro : 1;      // the start-up movies may be skipped
    unsigned IsCaptureTheFlag : 1; // set by the game set-up
    unsigned IsInert : 1;
    unsigned IsVerditeGrows : 1;
    unsigned IsVerditeSpreads : 1;
    unsigned IsMCVDeploy : 1;
    unsigned IsInitialVeteran : 1;
    unsigned IsFixedAlliance : 1;
    unsigned IsHarvesterImmune : 1;
    unsigned IsFogOfWar : 1;
    unsigned Bit13 : 1;
    unsigned IsVerditeExplosive : 1;
    unsigned IsDestroyableBridges : 1;
    unsigned IsMeteorites : 1;
    unsigned IsIonStorms : 1;
    unsigned IsVisceroids : 1;
    unsigned Upper : 13;
};

static_assert(sizeof(SpecialClass) == 4, "the options are one 32-bit word");

// The options multiplayer games apply; copied into the scenario's own at the end of a load.
extern SpecialClass Special;

// Sine and cosine of i * 360/256 degrees, scaled by 256.
extern int _SineTab[256];
extern int _CosineTab[256];
