// Conversions between 8-bit text (Windows-1252) and 16-bit text.
#pragma once

#include "windef.h"
#include "winnls.h"

extern "C" {

// Each count is in characters of its own side's text; by the Windows contract, source_count -1
// means zero-terminated and destination_count 0 only asks for the needed size.
int WINAPI MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR source, int source_count,
                               LPWSTR destination, int destination_count);
int WINAPI WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR source, int source_count,
                               LPSTR destination, int destination_count, LPCSTR default_char,
                               LPBOOL used_default);
}
