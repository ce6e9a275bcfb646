// The input-method functions the engine calls; no input method is ever active.
#pragma once

#include "winuser.h"

typedef struct HIMC__* HIMC;
typedef struct tagCANDIDATELIST* LPCANDIDATELIST;

extern "C" {
HIMC WINAPI ImmGetContext(HWND window);
DWORD WINAPI ImmGetCandidateListA(HIMC context, DWORD index, LPCANDIDATELIST list, DWORD length);
LONG WINAPI ImmGetCompositionStringA(HIMC context, DWORD index, LPVOID buffer, DWORD length);
BOOL WINAPI ImmNotifyIME(HIMC context, DWORD action, DWORD index, DWORD value);
BOOL WINAPI ImmSetOpenStatus(HIMC context, BOOL open);
// There is no context to detach: answers null, the context that was there.
HIMC WINAPI ImmAssociateContext(HWND window, HIMC context);
}
