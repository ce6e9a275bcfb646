// The Windows C runtime's printf and scanf families on 8-bit and 16-bit (char16_t) text, with the
// Windows conversions (%S and %s by formatter, %C, %ws, %hs, %I64d) and its bounded-output rule.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>

extern "C" {

int tv2_vsprintf(char* dest, const char* format, va_list args);
int tv2_sprintf(char* dest, const char* format, ...);
// Fewer than `count` characters: the text and a terminator, result the length. Otherwise the
// first `count` characters without a terminator, result -1.
int tv2__vsnprintf(char* dest, size_t count, const char* format, va_list args);
int tv2__snprintf(char* dest, size_t count, const char* format, ...);
int tv2_vfprintf(FILE* stream, const char* format, va_list args);
int tv2_fprintf(FILE* stream, const char* format, ...);
int tv2_printf(const char* format, ...);

int tv2_vswprintf(char16_t* dest, const char16_t* format, va_list args);
int tv2_swprintf(char16_t* dest, const char16_t* format, ...);
int tv2__vsnwprintf(char16_t* dest, size_t count, const char16_t* format, va_list args);
int tv2__snwprintf(char16_t* dest, size_t count, const char16_t* format, ...);

// As the bounded forms, then the last slot of the destination is always a terminator.
int sprintf_s(char* dest, size_t size, const char* format, ...);
int swprintf_s(char16_t* dest, size_t size, const char16_t* format, ...);

// %ld and %lx store 32 bits, %I64d and %lld 64 bits, %lf a double; %s stores 8-bit characters.
int tv2_sscanf(const char* input, const char* format, ...);
int tv2_swscanf(const char16_t* input, const char16_t* format, ...);
}
