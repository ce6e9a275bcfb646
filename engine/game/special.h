// The word of one-bit scenario options, as far as the command line and the start-up reach it.
#pragma once

class SpecialClass {
public:
    // Plain: the global starts zero-filled and the game sets it with Init.
    SpecialClass() = default;

    void Init();

    // The whole word, bit 0 lowest.
    unsigned Word() const;
    void Set_Word(unsigned word);

    unsigned Bit0 : 1;
    unsigned Bit1 : 1;
    unsigned IsFirstRun : 1;  // the first-run intro plays
    unsigned IsSkipIntro : 1; // the start-up movies may be skipped
    unsigned Options : 28;
};

static_assert(sizeof(SpecialClass) == 4, "the options are one 32-bit word");

extern SpecialClass Special;
