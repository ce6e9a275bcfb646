// The application object's registration as an in-process COM server, and the class identifiers of
// the persistent classes whose classes are not built yet (their rows keep their place).
#pragma once

#include <windows.h>

extern GUID LIBID_Palemoor;
extern GUID CLSID_TacticalMapClass;
extern GUID CLSID_EventClass;
extern GUID CLSID_VoxelAnimClass;
extern GUID CLSID_ActionClass;
extern GUID CLSID_TriggerClass;
extern GUID CLSID_TriggerTypeClass;
extern GUID CLSID_ScriptClass;
extern GUID CLSID_TagClass;
extern GUID CLSID_TagTypeClass;
extern GUID CLSID_TeamClass;
extern GUID CLSID_AITriggerTypeClass;
extern GUID CLSID_NeuronClass;

// Creates or opens HKEY_CLASSES_ROOT\key[\subkey] and stores `value` (when given) as its default.
bool SetRegKeyValue(char const* key, char const* subkey, char const* value);
HRESULT RegisterServer();
HRESULT UnregisterServer();

// The table of persistent classes in registration order (the application object not counted):
// its length, and a row's class name, identifier and whether its class is built to be registered.
int Registered_Class_Rows();
bool Registered_Class_Row(int index, char const** name, CLSID* id);
