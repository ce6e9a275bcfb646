// A glinting pixel: after a random wait it rises from a start colour to a target colour and
// falls back, at a random speed and a small random offset from a cell's centre.
#pragma once

struct PixelFXTypeStruct {
    int TargetRed, TargetGreen, TargetBlue;
    int StartRed, StartGreen, StartBlue;
    int JitterBits;
    int LifeMask;
    int MaxSpeed;
    int MinSpeed;
};

enum { PIXELFX_TYPE_COUNT = 2, PIXELFX_PHASE_END = 8192 };

// Water (0) and the harvestable resource (1). The expansion's values are those of its game
// executable; these serve until they are filled in.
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
    int Speed;
    int TargetRed, TargetGreen, TargetBlue;
    int StartRed, StartGreen, StartBlue;
    int XOffset, YOffset;
    int Life;
};
