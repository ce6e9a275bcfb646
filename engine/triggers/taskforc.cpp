// Task forces and their lookups.
#include "triggers/taskforc.h"

#include "foundation/globals.h"

GUID CLSID_TaskForceClass = {0x61DE341E, 0x0774, 0x11D2, {0xAC, 0xA5, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

TYPE_CLASS_DEFINED(TaskForceClass, TaskForces, RTTI_TASKFORCE, CLSID_TaskForceClass)

TaskForceClass::TaskForceClass(char const* name) : AbstractTypeClass(name) {
    Enter_Type_List(this, TaskForces);
}

TaskForceClass::TaskForceClass(NoInitClass const& noinit) : AbstractTypeClass(noinit) {}

TaskForceClass::~TaskForceClass() {
    Leave_Type_List(this, TaskForces, TaskForceClass_Names);
}
