// Counted objects and the pointers that hold them.
#pragma once

class ReferenceCounted {
public:
    ReferenceCounted() : RefCount(0) {}
    virtual ~ReferenceCounted() {}

    virtual int Unknown_Virtual_4(int) { return 0; }
    // Deletes the object when its count comes back to zero.
    virtual void Release();

    int RefCount;
};

typedef ReferenceCounted rc_object;

// A pointer that lets go of an object leaves it alive: other parts of the game may still hold
// it by a plain pointer, so a held object lives until the end of the run.
class rc_ptr_base {
public:
    rc_ptr_base() : Object(nullptr) {}
    rc_ptr_base(rc_object* object);
    rc_ptr_base(rc_ptr_base const& pointer);
    virtual ~rc_ptr_base();

    rc_ptr_base& operator=(rc_ptr_base const& pointer) {
        Assign(pointer.Object);
        return *this;
    }

    void Assign(rc_object* object);

    rc_object* Object;

private:
    void Let_Go();
};

template <class T> class rc_ptr : public rc_ptr_base {
public:
    rc_ptr() {}
    rc_ptr(T* object) { Assign(object); }
    rc_ptr(rc_ptr const& pointer) : rc_ptr_base() { Assign(pointer.Object); }

    rc_ptr& operator=(rc_ptr const& pointer) {
        Assign(pointer.Object);
        return *this;
    }
    rc_ptr& operator=(T* object) {
        Assign(object);
        return *this;
    }

    T* Get() const { return static_cast<T*>(Object); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Object != nullptr; }
};
