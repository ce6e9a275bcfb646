// Particles, as far as their drift tables go.
#pragma once

class ParticleClass {
public:
    // The drift per step of smoke and gas for each of the 8 wind directions.
    static int SmokeWindX[8];
    static int SmokeWindY[8];
    static int GasWindX[8];
    static int GasWindY[8];
};
