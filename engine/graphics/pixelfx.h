// A glinting pixel: after a random delay it rises from a base colour to a peak colour and falls
// back, at a random rate and a small random offset from a cell's centre.
#pragma once

struct PixelFXTypeStruct {
    int PeakRed, PeakGreen, PeakBlue;
    int BaseRed, BaseGreen, BaseBlue;
    int ReductionBits;
    int DelayMask;
    int HighestRate;
    int LowestRate;
};

// Copied from the executable as it lies there: ten 32-bit ints a type.
static_assert(sizeof(PixelFXTypeStruct) == 40);

enum { PIXELFX_TYPE_COUNT = 2, PIXELFX_PHASE_END = 8192 };

// Water (0) and the harvestable resource (1): the base game's values. The expansion copies its
// own over them from the player's executable at start, where the address is known.
extern PixelFXTypeStruct PixelFXTypes[PIXELFX_TYPE_COUNT];

class PixelFXClass {
public:
    PixelFXClass() { Init(0); }
    explicit PixelFXClass(int type) { Init(type); }
    virtual ~PixelFXClass() {}

    void Init(int type);
    void Update(int time);
    bool Expire(int time);
    void Set_Offset(int x, int y) {
        XOffset = x;
        YOffset = y;
    }

    int Red, Green, Blue;
    int Phase;
    int Rate;
    int PeakRed, PeakGreen, PeakBlue;
    int BaseRed, BaseGreen, BaseBlue;
    int XOffset, YOffset;
    int Delay;
};
