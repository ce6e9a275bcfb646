// Length-prefixed automation strings and the automation stand-ins the engine calls.
#pragma once

#include "unknwn.h"
#include "winerror.h"

typedef WCHAR OLECHAR;
// Points at the first character; a 32-bit byte length stands just before it, a zero just after.
typedef OLECHAR* BSTR;

struct ITypeLib;

#define ACTIVEOBJECT_STRONG 0
#define ACTIVEOBJECT_WEAK 1

extern "C" {
// A new string holding `text` (null for a null text or when memory runs out).
BSTR WINAPI SysAllocString(const OLECHAR* text);
// Frees a string of SysAllocString or StringFromCLSID; null is ignored.
void WINAPI SysFreeString(BSTR text);
// No type libraries: `library` becomes null and the result is E_NOTIMPL.
HRESULT WINAPI LoadTypeLib(const OLECHAR* file, ITypeLib** library);
// Hands out a registration number and records nothing.
HRESULT WINAPI RegisterActiveObject(IUnknown* object, REFCLSID clsid, DWORD flags, DWORD* registration);
// Nothing was recorded, so nothing is forgotten: S_OK.
HRESULT WINAPI RevokeActiveObject(DWORD registration, void* reserved);
}
