// The unhandled-exception filter: a fault of the engine's thread (a bad access, an arithmetic
// fault, an illegal instruction, a trap) reaches the installed filter as a Windows exception
// record with the processor context, then goes on to whatever handled the signal before.
#include <windows.h>

#include <atomic>
#include <csignal>
#include <cstring>

#include <ucontext.h>

#include "winport/core/os.h"

namespace {

constexpr int fault_signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP};
constexpr int fault_signal_count = sizeof fault_signals / sizeof fault_signals[0];

std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> installed{nullptr};
struct sigaction previous[fault_signal_count];
bool previous_saved[fault_signal_count];

int signal_slot(int signal) {
    for (int i = 0; i < fault_signal_count; ++i)
        if (fault_signals[i] == signal) return i;
    return -1;
}

DWORD exception_code(int signal, const siginfo_t* info) {
    const int code = info ? info->si_code : 0;
    switch (signal) {
    case SIGSEGV:
        return EXCEPTION_ACCESS_VIOLATION;
    case SIGBUS:
        return code == BUS_ADRALN ? EXCEPTION_DATATYPE_MISALIGNMENT : EXCEPTION_IN_PAGE_ERROR;
    case SIGILL:
        return code == ILL_PRVOPC || code == ILL_PRVREG ? EXCEPTION_PRIV_INSTRUCTION
                                                        : EXCEPTION_ILLEGAL_INSTRUCTION;
    case SIGFPE:
        switch (code) {
        case FPE_INTDIV:
            return EXCEPTION_INT_DIVIDE_BY_ZERO;
        case FPE_INTOVF:
            return EXCEPTION_INT_OVERFLOW;
        case FPE_FLTDIV:
            return EXCEPTION_FLT_DIVIDE_BY_ZERO;
        case FPE_FLTOVF:
            return EXCEPTION_FLT_OVERFLOW;
        case FPE_FLTUND:
            return EXCEPTION_FLT_UNDERFLOW;
        case FPE_FLTRES:
            return EXCEPTION_FLT_INEXACT_RESULT;
        case FPE_FLTSUB:
            return EXCEPTION_ARRAY_BOUNDS_EXCEEDED;
        default:
            return EXCEPTION_FLT_INVALID_OPERATION;
        }
    case SIGTRAP:
        return code == TRAP_TRACE ? EXCEPTION_SINGLE_STEP : EXCEPTION_BREAKPOINT;
    default:
        return EXCEPTION_NONCONTINUABLE_EXCEPTION;
    }
}

// Hands the signal on as if this handler had not been there.
void pass_on(int signal, siginfo_t* info, void* context) {
    const int slot = signal_slot(signal);
    if (slot >= 0 && previous_saved[slot]) {
        const struct sigaction& before = previous[slot];
        if (before.sa_flags & SA_SIGINFO) {
            if (before.sa_sigaction) {
                before.sa_sigaction(signal, info, context);
                return;
            }
        } else if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN && before.sa_handler) {
            before.sa_handler(signal);
            return;
        }
    }
    ::signal(signal, SIG_DFL);
    raise(signal);
}

void on_fault(int signal, siginfo_t* info, void* context) {
    if (LPTOP_LEVEL_EXCEPTION_FILTER filter = installed.load()) {
        EXCEPTION_RECORD record{};
        record.ExceptionCode = exception_code(signal, info);
        tv2port::os::FaultContext registers{};
        tv2port::os::fault_context(context, &registers);
        record.ExceptionAddress = reinterpret_cast<PVOID>(static_cast<uintptr_t>(registers.ip));
        if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION) {
            // Whether the access was a write is not reported portably; the page fault's error
            // word tells it on x86-64.
            ULONG_PTR write = 0;
#if defined(__x86_64__)
            if (context) {
                const auto* uc = static_cast<const ucontext_t*>(context);
                write = (uc->uc_mcontext.gregs[REG_ERR] & 2) != 0 ? 1 : 0;
            }
#endif
            record.NumberParameters = 2;
            record.ExceptionInformation[0] = write;
            record.ExceptionInformation[1] = reinterpret_cast<ULONG_PTR>(info ? info->si_addr : nullptr);
        }
        CONTEXT registers_record{};
        registers_record.Eip = registers.ip;
        registers_record.Esp = registers.sp;
        registers_record.Ebp = registers.fp;
        registers_record.Eax = registers.a;
        registers_record.Ebx = registers.b;
        registers_record.Ecx = registers.c;
        registers_record.Edx = registers.d;
        registers_record.Esi = registers.si;
        registers_record.Edi = registers.di;
        registers_record.EFlags = registers.flags;
        registers_record.SegCs = registers.cs;
        registers_record.SegSs = registers.ss;
        registers_record.SegDs = registers.ds;
        registers_record.SegEs = registers.es;
        registers_record.SegFs = registers.fs;
        registers_record.SegGs = registers.gs;
        EXCEPTION_POINTERS pointers{&record, &registers_record};
        filter(&pointers);
    }
    // The fault cannot be continued from here: whoever handled it before ends the process.
    pass_on(signal, info, context);
}

} // namespace

extern "C" {

// The first filter installs the signal handlers, over what was there; a null filter leaves them
// in place but calls nothing.
LPTOP_LEVEL_EXCEPTION_FILTER WINAPI SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter) {
    LPTOP_LEVEL_EXCEPTION_FILTER const before = installed.exchange(filter);
    if (filter) {
        for (int i = 0; i < fault_signal_count; ++i) {
            struct sigaction current {};
            if (sigaction(fault_signals[i], nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) &&
                current.sa_sigaction == on_fault)
                continue;
            struct sigaction action {};
            sigemptyset(&action.sa_mask);
            action.sa_sigaction = on_fault;
            // A fault inside the filter reaches it again: the filter counts its own nesting.
            action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
            previous_saved[i] = sigaction(fault_signals[i], &action, &previous[i]) == 0;
        }
    }
    return before;
}

BOOL WINAPI ReadProcessMemory(HANDLE process, LPCVOID address, LPVOID buffer, SIZE_T size, SIZE_T* done) {
    if (done) *done = 0;
    if (process != GetCurrentProcess() || !buffer) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!tv2port::os::read_memory(address, buffer, size)) {
        SetLastError(ERROR_PARTIAL_COPY);
        return FALSE;
    }
    if (done) *done = size;
    return TRUE;
}

} // extern "C"
