// The game clock (wall-clock milliseconds since the engine's globals were built) and the online
// service's options word kept in the registry.
#pragma once

class GameTimeClass {
public:
    GameTimeClass();

    // Milliseconds since the clock was made; right across the 32-bit counter's wrap.
    unsigned Get_Time() const;

    unsigned Start;
};

extern GameTimeClass Game_Time;

unsigned Get_Game_Time();
// The same time in sixtieths of a second, in unsigned 32-bit arithmetic as the movie player's
// audio expects (the product wraps after about 16.5 days).
unsigned Get_Game_Time_50();

class NXLOptionsClass {
public:
    NXLOptionsClass() : Options(0), Loaded(false) {}

    // Reads the word; the word keeps its previous value when the key or value is absent.
    bool Load();
    bool Save(unsigned value);

    bool Is_Bit0_Clear() const { return (Options & 1) == 0; }
    bool Is_Bit1_Clear() const { return (Options & 2) == 0; }
    bool Is_Bit2_Clear() const { return (Options & 4) == 0; }

    unsigned Options;
    bool Loaded;
};
