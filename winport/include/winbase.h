// Memory report, version and computer name, numbers and strings, serial ports and the trivial
// process functions, as the engine uses them.
#pragma once

#include "windef.h"
#include "winnt.h"

// Declares the records and C-linkage functions through which a caller asks for system facts and
// drives a serial port. The caller owns each record and passes a pointer to it, so nothing
// declared here holds state itself. Serial settings are best changed by reading a DCB with
// GetCommState, altering it and handing it to SetCommState, which keeps the fields the caller does
// not care about. DCB comes to 28 bytes, the value that belongs in DCBlength.
struct _OVERLAPPED;
typedef struct _OVERLAPPED* LPOVERLAPPED;
struct _EXCEPTION_POINTERS;
typedef LONG(WINAPI* LPTOP_LEVEL_EXCEPTION_FILTER)(struct _EXCEPTION_POINTERS* info);

typedef struct _MEMORYSTATUS {
    DWORD dwLength;
    DWORD dwMemoryLoad;
    DWORD dwTotalPhys;
    DWORD dwAvailPhys;
    DWORD dwTotalPageFile;
    DWORD dwAvailPageFile;
    DWORD dwTotalVirtual;
    DWORD dwAvailVirtual;
} MEMORYSTATUS, *LPMEMORYSTATUS;

// Windows expects dwOSVersionInfoSize to hold sizeof the record before GetVersionExA is called;
// here that is 5 * 4 + 128 = 148 bytes.
typedef struct _OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
} OSVERSIONINFOA, *LPOSVERSIONINFOA;

#define VER_PLATFORM_WIN32_NT 2
// The terminator is not counted, so a name buffer needs 16 bytes.
#define MAX_COMPUTERNAME_LENGTH 15

#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100u
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200u
#define FORMAT_MESSAGE_FROM_STRING 0x00000400u
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800u
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000u

typedef struct _DCB {
    DWORD DCBlength;
    DWORD BaudRate;
    DWORD fFlags; // the bit fields fBinary … fAbortOnError, packed as on Windows
    WORD wReserved;
    WORD XonLim;
    WORD XoffLim;
    BYTE ByteSize;
    BYTE Parity;
    // A code, not a count: 0 is one stop bit, 1 is one and a half and 2 is two.
    BYTE StopBits;
    CHAR XonChar;
    CHAR XoffChar;
    CHAR ErrorChar;
    CHAR EofChar;
    CHAR EvtChar;
    WORD wReserved1;
} DCB, *LPDCB;

// Win32 adds the two total parts: with multiplier 2 and constant 100, a 50-byte read may take 2 *
// 50 + 100 = 200 ms.
typedef struct _COMMTIMEOUTS {
    DWORD ReadIntervalTimeout;
    DWORD ReadTotalTimeoutMultiplier;
    DWORD ReadTotalTimeoutConstant;
    DWORD WriteTotalTimeoutMultiplier;
    DWORD WriteTotalTimeoutConstant;
} COMMTIMEOUTS, *LPCOMMTIMEOUTS;

typedef struct _COMSTAT {
    DWORD fFlags;
    DWORD cbInQue;
    DWORD cbOutQue;
} COMSTAT, *LPCOMSTAT;

// Serial port functions, flags and status bits, with their Windows values.
#define PURGE_TXABORT 0x0001u
#define PURGE_RXABORT 0x0002u
#define PURGE_TXCLEAR 0x0004u
#define PURGE_RXCLEAR 0x0008u
// These are single commands for EscapeCommFunction, not bits, so they cannot be combined with | as
// the PURGE_ flags can.
#define SETXOFF 1
#define SETXON 2
#define SETRTS 3
#define CLRRTS 4
#define SETDTR 5
#define CLRDTR 6
#define SETBREAK 8
#define CLRBREAK 9
#define MS_CTS_ON 0x0010u
#define MS_DSR_ON 0x0020u
#define MS_RING_ON 0x0040u
#define MS_RLSD_ON 0x0080u
#define NOPARITY 0
#define ODDPARITY 1
#define EVENPARITY 2
#define MARKPARITY 3
#define SPACEPARITY 4
#define ONESTOPBIT 0
#define ONE5STOPBITS 1
#define TWOSTOPBITS 2
#define CE_RXOVER 0x0001u
#define CE_OVERRUN 0x0002u
#define CE_RXPARITY 0x0004u
#define CE_FRAME 0x0008u
// DCB::fFlags: fOutxCtsFlow, fDtrControl (two bits) and fRtsControl (two bits).
#define DCB_OUTX_CTS_FLOW 0x0004u
// Clear a two-bit field before setting it: handshake is 2 << 12 = 0x2000, and OR-ing enable,
// 0x1000, over it would leave 3 in the field rather than 1.
#define DCB_DTR_CONTROL_SHIFT 4
#define DCB_RTS_CONTROL_SHIFT 12
#define DTR_CONTROL_DISABLE 0
#define DTR_CONTROL_ENABLE 1
#define RTS_CONTROL_DISABLE 0
#define RTS_CONTROL_ENABLE 1
#define RTS_CONTROL_HANDSHAKE 2

extern "C" {

void WINAPI GlobalMemoryStatus(LPMEMORYSTATUS status);
BOOL WINAPI IsBadCodePtr(INT_PTR(WINAPI* pointer)());
BOOL WINAPI IsBadReadPtr(LPCVOID pointer, UINT_PTR size);

int WINAPI MulDiv(int number, int numerator, int denominator);
LPSTR WINAPI lstrcatA(LPSTR destination, LPCSTR source);
LPSTR WINAPI lstrcpyA(LPSTR destination, LPCSTR source);
int WINAPI lstrlenA(LPCSTR text);
DWORD WINAPI FormatMessageA(DWORD flags, LPCVOID source, DWORD message_id, DWORD language, LPSTR buffer,
                            DWORD size, void* arguments);

BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA info);
// size goes both ways: buffer capacity in, name length out; set it again before another call.
BOOL WINAPI GetComputerNameA(LPSTR buffer, LPDWORD size);

BOOL WINAPI ClearCommBreak(HANDLE file);
BOOL WINAPI ClearCommError(HANDLE file, LPDWORD errors, LPCOMSTAT status);
BOOL WINAPI EscapeCommFunction(HANDLE file, DWORD function);
BOOL WINAPI GetCommMask(HANDLE file, LPDWORD mask);
BOOL WINAPI GetCommModemStatus(HANDLE file, LPDWORD status);
BOOL WINAPI GetCommState(HANDLE file, LPDCB dcb);
BOOL WINAPI PurgeComm(HANDLE file, DWORD flags);
BOOL WINAPI SetCommBreak(HANDLE file);
BOOL WINAPI SetCommState(HANDLE file, LPDCB dcb);
BOOL WINAPI SetCommTimeouts(HANDLE file, LPCOMMTIMEOUTS timeouts);
BOOL WINAPI SetupComm(HANDLE file, DWORD in_queue, DWORD out_queue);

BOOL WINAPI AllocConsole(void);
BOOL WINAPI FreeConsole(void);
BOOL WINAPI HeapDestroy(HANDLE heap);
DWORD WINAPI WaitForInputIdle(HANDLE process, DWORD milliseconds);
// Returns the filter that was installed before, which lets a caller put it back later.
LPTOP_LEVEL_EXCEPTION_FILTER WINAPI SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter);
// Only the calling process can be read; an unreadable byte fails the whole read.
BOOL WINAPI ReadProcessMemory(HANDLE process, LPCVOID address, LPVOID buffer, SIZE_T size, SIZE_T* done);
}
