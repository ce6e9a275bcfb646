// The engine's COM identifiers and its count of COM references. The expansion edition takes
// the identifiers from the game executable at start; these are the values either way.
#pragma once

#include <windows.h>

// Every AddRef of the engine's own COM objects adds one, every Release takes one away.
extern int COMRefCount;

extern GUID IID_IUnknown;
extern GUID IID_IClassFactory;
extern GUID IID_IPersist;
extern GUID IID_IPersistStream;
extern GUID IID_ISequentialStream;
extern GUID IID_IStream;
extern GUID IID_IStorage;
extern GUID IID_IPropertySetStorage;
extern GUID IID_IPropertyStorage;
extern GUID IID_IConnectionPoint;
extern GUID IID_IConnectionPointContainer;
extern GUID IID_IEnumConnections;
extern GUID IID_IEnumConnectionPoints;
extern GUID IID_IApplication;
extern GUID IID_IGameMap;
extern GUID IID_ISwizzle;
extern GUID IID_IPowerEvents;
extern GUID IID_IBlockCipher;
extern GUID IID_IRTTITypeInfo;
extern GUID FMTID_SummaryInformation;

extern GUID CLSID_Palemoor;
extern GUID CLSID_BlowfishObject;
