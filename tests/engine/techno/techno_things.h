// The saved things of the techno suites: a locomotor of plain fields whose record the build maps
// for both layouts beside the engine's own.
#pragma once

#include "files/saved_layouts.h"
#include "locomotion/loco.h"
#include "winerror.h"

// A locomotor that answers the class identifier it is given and keeps two numbers of its own.
class PlainLocomotor : public LocomotionClass {
public:
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override {
        if (clsid == nullptr) return E_POINTER;
        *clsid = ClassID;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override { return LocomotionClass::Load(stream); }
    LayerType STDMETHODCALLTYPE In_Which_Layer() override { return LAYER_GROUND; }
    int Fetch_Object_Size() const override { return sizeof(PlainLocomotor); }

    // Every saved instance reports the class the test registered it under.
    static CLSID ClassID;
    int Track = 0;
    int Lives = 0;
};

TV2_ORIGINAL_NAME(PlainLocomotor, "PlainLocomotor");

inline constexpr unsigned tv2_saved_techno_things[] = {sizeof(PlainLocomotor)};

// The native maps generated from these declarations for the edition, and its tables of the
// Windows release's layout.
#if TV2_EDITION_QM
extern const SavedMapTables techno_maps_qm;
#define TECHNO_TEST_MAPS techno_maps_qm
#define TECHNO_TEST_TABLES techno_tables_qm
#else
extern const SavedMapTables techno_maps_tv2;
#define TECHNO_TEST_MAPS techno_maps_tv2
#define TECHNO_TEST_TABLES techno_tables_tv2
#endif
