// Counted objects and the pointers that hold them.
#include "refcount.h"

// The object may be gone on return, so the caller must not touch it afterwards.
void ReferenceCounted::Release() {
    if (--RefCount == 0) delete this;
}

rc_ptr_base::rc_ptr_base(rc_object* object) : Object(object) {
    if (Object != nullptr) Object->RefCount++;
}

rc_ptr_base::rc_ptr_base(rc_ptr_base const& pointer) : Object(pointer.Object) {
    if (Object != nullptr) Object->RefCount++;
}

rc_ptr_base::~rc_ptr_base() {
    Let_Go();
}

void rc_ptr_base::Assign(rc_object* object) {
    if (object == Object) return;
    // The new object is counted before the old one is let go.
    if (object != nullptr) object->RefCount++;
    Let_Go();
    Object = object;
}

void rc_ptr_base::Let_Go() {
    rc_object* object = Object;
    // Cleared before the virtual call, so code reached from there already finds this pointer
    // empty.
    Object = nullptr;
    if (object != nullptr) object->Unknown_Virtual_4(0);
}
