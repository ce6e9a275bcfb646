// The input-method functions the engine calls; no input method is ever active.
#pragma once

#include "winuser.h"

typedef struct HIMC__* HIMC;

#define GCS_COMPSTR 0x0008
#define GCS_CURSORPOS 0x0080
#define GCS_RESULTSTR 0x0800
#define NI_COMPOSITIONSTR 0x0015
#define CPS_CANCEL 0x0004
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
