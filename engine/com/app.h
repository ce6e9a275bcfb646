// The game's automation face: one static application object and the class factory that hands
// it out. Nothing inside the game calls it; outside automation clients and COM do.
#pragma once

#include <oleauto.h>
#include <windows.h>

struct ISwizzle;

struct IApplication : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_FullName(BSTR* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE Quit() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ScenarioName(BSTR* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FrameCount(LONG* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Swizzle_Interface(ISwizzle** swizzle) = 0;
    virtual HRESULT STDMETHODCALLTYPE App_Interface(IApplication** application) = 0;
    virtual HRESULT STDMETHODCALLTYPE Application_Interface(IApplication** application) = 0;

protected:
    ~IApplication() = default;
};

// The scenario's elapsed-time timer on the system clock: its start (-1 while stopped) and the
// ticks it gathered before.
struct ElapsedTimeStruct {
    int StartedAt;
    int Accumulated;
};

// What the application object reads of the map, the scenario and the swizzle manager. Each
// answers neutrally (no map, an empty name, a stopped timer at 0, no manager) until its owner
// points it at the real object.
struct ApplicationLinksStruct {
    IUnknown* (*Game_Map)();        // the map's IGameMap face, or null
    const char* (*Scenario_Name)(); // the running scenario's file name, or null
    ElapsedTimeStruct (*Scenario_Time)();
    IUnknown* (*Swizzle_Manager)(); // the global swizzle manager, or null
};
extern ApplicationLinksStruct ApplicationLinks;

// Static: its counts are fixed at 1 and nothing ever destroys it.
class ApplicationClass : public IApplication {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE get_FullName(BSTR* name) override;
    HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) override;
    HRESULT STDMETHODCALLTYPE Quit() override;
    HRESULT STDMETHODCALLTYPE get_ScenarioName(BSTR* name) override;
    HRESULT STDMETHODCALLTYPE get_FrameCount(LONG* count) override;
    HRESULT STDMETHODCALLTYPE get_Swizzle_Interface(ISwizzle** swizzle) override;
    HRESULT STDMETHODCALLTYPE App_Interface(IApplication** application) override;
    HRESULT STDMETHODCALLTYPE Application_Interface(IApplication** application) override;
};

class PalemoorClassFactory : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // Hands out the static application object (or the map for IGameMap); never aggregates.
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override;
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;
};

extern ApplicationClass ApplicationInstance;
extern PalemoorClassFactory PmrFactory;
