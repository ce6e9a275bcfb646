// Processor queries with the answers of a fixed processor, and the benchmark counter.
#include "foundation/cpu.h"

#include <windows.h>

#include <cstring>
#include <strings.h>

#include "foundation/timer.h"

// Holds the processor's stored kind, model and vendor, answers queries about them with largely
// fixed values, and times code by the game clock. The detection calls overwrite the kind and
// flags, so the type queries run them before reading those. A Benchmark takes a start mark in
// Begin, adds the elapsed time in End or Step, and averages the samples in Value.
unsigned char CPUType = 0;
unsigned char CPUModel = 0;
char VendorID[14] = {};
#if TV2_EDITION_QM
bool UseMMX = false;
bool UseCMOV = false;
bool HasCMOV = false;
#endif

namespace {

// The vendor text may come from the executable unterminated: copy only what its field holds,
// and always terminate the copy.
void Copy_Vendor(char* out, int length) {
    if (out == nullptr || length <= 0) return;
    size_t n = strnlen(VendorID, sizeof VendorID);
    // Leaves room for the terminator: a length of 5 copies at most 4 characters.
    if (n > static_cast<size_t>(length - 1)) n = static_cast<size_t>(length - 1);
    std::memcpy(out, VendorID, n);
    out[n] = '\0';
}

unsigned int Benchmark_Now() {
    // Cut to 32 bits, the count wraps after about 68 seconds. Unsigned subtraction still gives the
    // right span across one wrap, so a single sample must stay shorter than that.
    return static_cast<unsigned int>(Game_Clock_NS() >> 4);
}

} // namespace

// The counter is the game clock in nanoseconds.
unsigned int Get_CPU_Rate(unsigned int& high) {
    LARGE_INTEGER frequency;
    if (!QueryPerformanceFrequency(&frequency)) {
        high = 0;
        return 0;
    }
    high = static_cast<unsigned int>(frequency.QuadPart >> 32);
    return static_cast<unsigned int>(frequency.QuadPart);
}

unsigned long long RDTSC() {
    return Game_Clock_NS();
}

int Get_RDTSC_CPU_Speed() {
    return 1000;
}

int Detect_MMX_Availability() {
    CPUType = 6;
#if TV2_EDITION_QM
    UseMMX = false;
#else
    CPUModel = 0;
#endif
    return 0;
}

int Detect_CMOV_Availability() {
#if TV2_EDITION_QM
    UseCMOV = false;
    HasCMOV = false;
#endif
    return 0;
}

void Get_CPU_Type(int& type, bool& mmx, char* vendor, int length) {
#if TV2_EDITION_QM
    Detect_CMOV_Availability();
    mmx = Detect_MMX_Availability() != 0;
    // Read only after the MMX query, which sets CPUType to 6.
    type = CPUType;
#else
    CPUType = 6;
    CPUModel = 0;
    mmx = false;
    type = 6;
#endif
    Copy_Vendor(vendor, length);
}

int Get_CPU_Type() {
    char vendor[64];
#if TV2_EDITION_QM
    Detect_MMX_Availability();
    Detect_CMOV_Availability();
    Copy_Vendor(vendor, sizeof vendor);
    int family = CPUType;
    int model = CPUModel;
    // A model still at 0 ends here with -1, which Get_CPU_Type_Name turns into "Unknown".
    if (family == 0 || model == 0) return -1;
    if (strcasecmp(vendor, "AuthenticAMD") == 0) return 7;
    if (strcasecmp(vendor, "CyrixInstead") == 0) return 8;
    switch (family) {
    case 4:
        return 0;
    case 5:
        return 1;
    case 6: {
        static const int family6[8] = {3, 2, 3, 5, 4, 4, 2, 4}; // models 3 to 10
        // Model 8 picks entry 5, which is 4 and names "Pentium III"; models outside 3 to 10 count
        // as 2.
        return (model >= 3 && model <= 10) ? family6[model - 3] : 2;
    }
    default:
        return 6;
    }
#else
    CPUType = 6;
    CPUModel = 0;
    Copy_Vendor(vendor, sizeof vendor);
    return -1; // the model is 0
#endif
}

const char* Get_CPU_Type_Name() {
    static const char* const names[9] = {"486",     "Pentium",   "Pentium Pro", "Pentium II", "Pentium III",
                                         "Celeron", "Pentium 4", "AMD",         "Cyrix"};
    int kind = Get_CPU_Type();
    if (kind < 0 || kind > 8) return "Unknown";
    return names[kind];
}

Benchmark::Benchmark() : StartTicks(Benchmark_Now()), Sum(0), Samples(0), Calls(0) {}

void Benchmark::Reset() {
    Sum = 0;
    Samples = 0;
    Calls = 0;
}

void Benchmark::Begin(bool reset) {
    if (reset) Reset();
    StartTicks = Benchmark_Now();
}

// After 256 samples the sum becomes a running average over the last 256.
void Benchmark::End() {
    unsigned int elapsed = Benchmark_Now() - StartTicks;
    if (Samples == 256) {
        // Takes out one average as the new sample goes in: a sum of 25600 and a sample of 356 give
        // 25856, moving the average from 100 to 101. Samples stays at 256 while Calls goes on
        // counting.
        Sum = Sum + elapsed - (Sum >> 8);
    } else {
        Sum += elapsed;
        ++Samples;
    }
    ++Calls;
}

int Benchmark::Step() {
    // StartTicks is left alone, so each step measures from the last Begin: steps 10 and 30 units
    // after it add 40 in all.
    Sum += Benchmark_Now() - StartTicks;
    ++Samples;
    ++Calls;
    return Calls;
}

unsigned int Benchmark::Value() const {
    // With no samples yet the answer is 0, which also avoids dividing by zero.
    return Samples != 0 ? Sum / static_cast<unsigned int>(Samples) : 0;
}
