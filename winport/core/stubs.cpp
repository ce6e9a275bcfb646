// Routines the engine still calls under their exported names but that are not rebuilt (or not
// in this edition). Engine functions and methods get their stubs with the files that declare them.
#include "winport/core/stubs.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "windef.h"
#include "winport/core/run_progress.h"

namespace tv2port {

// Stubs here pass their own name to stub_reached, which prints it, records it through
// tv2port_trap_reached and aborts the process. Control comes back to a stub only when
// TV2_NATIVE_TRAP_CONTINUE is in the environment; the stub then returns zero or nothing and leaves
// its arguments untouched. TV2_EDITION_QM selects which set is built. That edition's two
// self-tests are the exception: they answer at once without reporting.
void stub_reached(const char* name) {
    std::fprintf(stderr, "tv2-native: unrecovered %s reached\n", name);
    std::fflush(stderr);
    // Comes after the message is out, because an automated run can end inside this call and never
    // reach the lines below.
    tv2port_trap_reached(name);
    // Presence alone counts, so a value of "0" also lets the caller go on.
    if (std::getenv("TV2_NATIVE_TRAP_CONTINUE")) return;
    std::abort();
}

} // namespace tv2port

using tv2port::stub_reached;

struct SosCodecState;

extern "C" {

int __conio_common_vcprintf(unsigned long long, FILE*, const char*, void*, va_list) {
    stub_reached("__conio_common_vcprintf");
    return 0;
}

#if TV2_EDITION_QM

int getch() {
    stub_reached("getch");
    return 0;
}

// The expansion's engine entry offers the self-tests but carries neither.
int tv2_native_draw_selftest() {
    return 2;
}
int tv2_native_vqa_selftest() {
    return 2;
}

// #name turns the macro argument into the reported string, so each of the six stubs logs its own
// name.
#define UNVQ_STUB(name)                                                                                      \
    void name(const void*, const void*, void*, int, int, int) {                                              \
        stub_reached(#name);                                                                                 \
    }
UNVQ_STUB(ASM_UnVQ_4x2)
UNVQ_STUB(ASM_UnVQ_4x4)
UNVQ_STUB(ASM_UnVQ_4x4_HALF)
UNVQ_STUB(ASM_UnVQ1_C1_4x4)
UNVQ_STUB(ASM_UnVQ1_C1_TABLE)
UNVQ_STUB(ASM_UnVQ1_C1_TABLE_ALT)
#undef UNVQ_STUB

unsigned VQA_LCW_Uncompress(const void*, void*, unsigned) {
    stub_reached("VQA_LCW_Uncompress");
    return 0;
}

void VQA_sosCODECInitStream(SosCodecState*) {
    stub_reached("VQA_sosCODECInitStream");
}

void VQA_sosCODECDecompressData(const void*, void*, int, int, unsigned, SosCodecState*) {
    stub_reached("VQA_sosCODECDecompressData");
}

int AudioUnzap(const void*, void*, int) {
    stub_reached("AudioUnzap");
    return 0;
}

int LCW_Comp(const void*, void*, int) {
    stub_reached("LCW_Comp");
    return 0;
}

int Convert_HMI_To_Direct_Sound_Volume(int) {
    stub_reached("Convert_HMI_To_Direct_Sound_Volume");
    return 0;
}

// On the continue path, zero is the failure value of the Windows call, and the name buffer stays
// as the caller left it.
UINT GetTempFileNameA(LPCSTR, LPCSTR, UINT, LPSTR) {
    stub_reached("GetTempFileNameA");
    return 0;
}

UINT GetWindowsDirectoryA(LPSTR, UINT) {
    stub_reached("GetWindowsDirectoryA");
    return 0;
}

#else

int _getch() {
    stub_reached("_getch");
    return 0;
}

int tv2_native_draw_selftest() {
    stub_reached("tv2_native_draw_selftest");
    return 0;
}

int tv2_native_vqa_selftest() {
    stub_reached("tv2_native_vqa_selftest");
    return 0;
}

void Adjust_Color_556(const unsigned char*, unsigned short*, unsigned, unsigned, unsigned, unsigned,
                      const unsigned char*) {
    stub_reached("Adjust_Color_556");
}

void Adjust_Color_655(const unsigned char*, unsigned short*, unsigned, unsigned, unsigned, unsigned,
                      const unsigned char*) {
    stub_reached("Adjust_Color_655");
}

#endif
}
