// The COM functions the engine calls: class registration, object creation, identifier texts.
#pragma once

#include "minwinbase.h"
#include "oleauto.h"
#include "unknwn.h"
#include "winerror.h"

#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_INPROC_HANDLER 0x2
#define CLSCTX_LOCAL_SERVER 0x4
#define CLSCTX_REMOTE_SERVER 0x10
#define CLSCTX_ALL (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)

#define REGCLS_SINGLEUSE 0
#define REGCLS_MULTIPLEUSE 1

typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;

extern "C" {
// Records `object` (its IClassFactory face when it answers one) as the factory of `clsid`,
// replacing an earlier factory of that class; `cookie` receives the registration's number.
HRESULT WINAPI CoRegisterClassObject(REFCLSID clsid, IUnknown* object, DWORD context, DWORD flags,
                                     DWORD* cookie);
// Releases and forgets the factory of the class `cookie` was given for; E_POINTER for an unknown cookie.
HRESULT WINAPI CoRevokeClassObject(DWORD cookie);
// Asks the registered factory of `clsid` for `riid`; REGDB_E_CLASSNOTREG when none is registered
// (the built-in cipher class has no factory object).
HRESULT WINAPI CoGetClassObject(REFCLSID clsid, DWORD context, void* reserved, REFIID riid, void** object);
// Creates an object of a registered class (or the built-in cipher class) and asks it for `riid`.
HRESULT WINAPI CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** object);
// The current time in 100-nanosecond units since 1601-01-01 UTC.
HRESULT WINAPI CoFileTimeNow(FILETIME* time);
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" into `text`; 39 (with the terminator), or 0 when
// `size` characters do not hold it.
int WINAPI StringFromGUID2(REFGUID guid, LPOLESTR text, int size);
// The same text as a new string that the caller frees with SysFreeString.
HRESULT WINAPI StringFromCLSID(REFCLSID clsid, LPOLESTR* text);
// Reads the braced text form; CO_E_CLASSSTRING, with `clsid` untouched, unless all 11 fields read.
HRESULT WINAPI CLSIDFromString(LPCOLESTR text, CLSID* clsid);
// The library is always ready: S_OK for the first call of the thread, S_FALSE after, each call
// paired with OleUninitialize.
HRESULT WINAPI OleInitialize(void* reserved);
void WINAPI OleUninitialize(void);
// No object is reached from outside this process, so no connection is cut: S_OK.
HRESULT WINAPI CoDisconnectObject(IUnknown* object, DWORD reserved);
}
