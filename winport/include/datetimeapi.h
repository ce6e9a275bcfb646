// Date and time texts of a calendar time.
#pragma once

#include "minwinbase.h"

// Declares the calls that write a SYSTEMTIME as text into a caller's buffer of a given size.
typedef DWORD LCID;

#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_SYSTEM_DEFAULT 0x0800
#define DATE_SHORTDATE 0x00000001
#define DATE_LONGDATE 0x00000002
// Shares its value with DATE_LONGDATE, so a flag has meaning only with the function it belongs to.
#define TIME_NOSECONDS 0x00000002
#define TIME_FORCE24HOURFORMAT 0x00000008

extern "C" {
int WINAPI GetDateFormatA(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCSTR format, LPSTR out,
                          int size);
int WINAPI GetTimeFormatA(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCSTR format, LPSTR out,
                          int size);
}
