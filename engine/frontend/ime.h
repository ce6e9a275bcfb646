// Text composed with a system input method: the composition the owner-drawn edit fields draw
// while the player composes, the result characters, and the input method's state on the main
// window. Without a context (the emulation has no input method) the composition stays empty.
#pragma once

#include <windows.h>
#include <imm.h>

constexpr int IME_STRING_LENGTH = 256;
// Carries one result character to a window, in both wparam and lparam.
constexpr UINT WM_IME_RESULT_CHAR = WM_USER + 217;

extern int IMEComposing;
extern WCHAR IMECompositionString[IME_STRING_LENGTH + 1];
extern int IMECompositionStringLength;
extern int IMECompositionCursorPos;

namespace OwnerDraw {
// True when the message was the input method's and is done; the procedure then answers IMEResult.
bool ServiceIMEMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void UpdateIMECompositionString();
void CancelIMEComposition();
int GetIMEResult();
// One character of the input method (a lead byte in bits 8 to 15) as one 16-bit character, or 0.
WCHAR ConvertIMECharToWide(unsigned code, int ignored = 0);
} // namespace OwnerDraw

LRESULT IME_Send_Result(HWND window);
// The length of a composition item; the buffer is not filled.
LONG IME_Get_Candidate_Text(HIMC context, DWORD index, void* buffer, DWORD size);
#if TV2_EDITION_QM
void IME_Enable();
void IME_Disable();
void IME_Close();
#endif
// Sets the input method open.
void IME_Close_Alt();
