// The C runtime's 16-bit wide-string functions (char16_t, Latin-1 case mapping) and the
// Windows-only 8-bit string functions, with C linkage.
#pragma once

#include <cstddef>

extern "C" {

size_t tv2_wcslen(const char16_t* s);
char16_t* tv2_wcscpy(char16_t* dest, const char16_t* src);
char16_t* tv2_wcscat(char16_t* dest, const char16_t* src);
// Zero-fills the rest of `count`; no terminator when the source has `count` characters or more.
char16_t* tv2_wcsncpy(char16_t* dest, const char16_t* src, size_t count);
// Appends at most `count` characters and always a terminator.
char16_t* tv2_wcsncat(char16_t* dest, const char16_t* src, size_t count);
int tv2_wcscmp(const char16_t* a, const char16_t* b);
int tv2_wcsncmp(const char16_t* a, const char16_t* b, size_t count);
int tv2__wcsicmp(const char16_t* a, const char16_t* b);
int tv2__wcsnicmp(const char16_t* a, const char16_t* b, size_t count);
char16_t* tv2__wcsupr(char16_t* s);
char16_t* tv2__wcslwr(char16_t* s);
// Memory from malloc; null when the allocation fails.
char16_t* tv2__wcsdup(const char16_t* s);
char16_t* tv2_wcschr(const char16_t* s, char16_t c);
char16_t* tv2_wcsrchr(const char16_t* s, char16_t c);
char16_t* tv2_wcsstr(const char16_t* s, const char16_t* find);
size_t tv2_wcscspn(const char16_t* s, const char16_t* set);
char16_t* tv2_wcspbrk(const char16_t* s, const char16_t* set);
// Keeps one continuation per edition: one thread at a time may split strings with it.
char16_t* tv2_wcstok(char16_t* s, const char16_t* delimiters);
// Windows longs are 32 bits: out-of-range text saturates as the Windows C runtime does.
int tv2_wcstol(const char16_t* s, char16_t** end, int base);
unsigned int tv2_wcstoul(const char16_t* s, char16_t** end, int base);
int tv2__wtoi(const char16_t* s);
char16_t tv2_towupper(char16_t c);
char16_t tv2_towlower(char16_t c);
int tv2_iswspace(char16_t c);
int tv2_iswdigit(char16_t c);
int tv2_iswalpha(char16_t c);
// Writes at most `count` characters, a terminator only when fewer were written.
size_t tv2_mbstowcs(char16_t* dest, const char* src, size_t count);
size_t tv2_wcstombs(char* dest, const char16_t* src, size_t count);
int tv2__putws(const char16_t* s);

char* tv2_strcpy(char* dest, const char* src);
char* tv2_strcat(char* dest, const char* src);
char* tv2_strncpy(char* dest, const char* src, size_t count);
int stricmp(const char* a, const char* b);
int _strcmpi(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, size_t count);
char* _strupr(char* s);
char* _strlwr(char* s);
char* _strrev(char* s);
char* _strdup(const char* s);
char* _strncpy(char* dest, const char* src, size_t count);
// Radix 10 writes a sign; any other radix writes the value as unsigned 32 bits.
char* _itoa(int value, char* buffer, int radix);
char16_t* _itow(int value, char16_t* buffer, int radix);
size_t _mbsnbcnt(const unsigned char* s, size_t count);
char* strupr(char* s);
char* strlwr(char* s);
int strnicmp(const char* a, const char* b, size_t count);
char* strrev(char* s);
char* itoa(int value, char* buffer, int radix);
}
