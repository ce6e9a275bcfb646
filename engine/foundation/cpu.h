// Processor queries of the Windows game. Here they answer fixed values: the time-stamp counter is
// the game clock in nanoseconds.
#pragma once

// Stored values come from the game executable; the queries overwrite the kind and the flags.
extern unsigned char CPUType;
extern unsigned char CPUModel;
extern char VendorID[14];
#if TV2_EDITION_QM
extern bool UseMMX;
extern bool UseCMOV;
extern bool HasCMOV;
#endif

unsigned int Get_CPU_Rate(unsigned int& high);
unsigned long long RDTSC();
int Get_RDTSC_CPU_Speed();
int Detect_MMX_Availability();
int Detect_CMOV_Availability();
void Get_CPU_Type(int& type, bool& mmx, char* vendor, int length);
int Get_CPU_Type();
const char* Get_CPU_Type_Name();

// Timing of a piece of code in units of 16 ns.
class Benchmark {
public:
    Benchmark();
    void Reset();
    void Begin(bool reset);
    void End();
    int Step();
    unsigned int Value() const;

    unsigned int StartTicks;
    unsigned int Sum;
    int Samples;
    int Calls;
};
