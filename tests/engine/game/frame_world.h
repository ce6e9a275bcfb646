// The frame suites' shared set-up: a fresh scenario and rules object, a single-player session
// that is not recording, empty layers and event lists, every end flag clear, and objects whose
// drawing-order key a test chooses.
#pragma once

#include <gtest/gtest.h>

#include "display/mouse.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "frontend/options.h"
#include "game/logic.h"
#include "game/mainloop.h"
#include "game/scenario.h"
#include "game/vanquel.h"
#include "mxaudio/audio.h"
#include "houses/house.h"
#include "objects/object.h"
#include "rules/rules.h"
#include "session/queue.h"
#include "session/session.h"

// An object of the map with no saved image, whose drawing-order key is its own.
class KeyedObject : public ObjectClass {
public:
    explicit KeyedObject(int key = 0) : Key(key) { IsInLimbo = false; }
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Load(IStream*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Save(IStream*, BOOL) override { return E_NOTIMPL; }
    RTTIType Fetch_RTTI() const override { return RTTI_UNIT; }
    int Fetch_Object_Size() const override { return sizeof(*this); }
    int Sort_Y() const override { return Key; }
    void AI() override { Ticks++; }

    int Key;
    int Ticks = 0;
};

inline void Reset_Frame_World() {
    Frame = 0;
    GameActive = true;
    PlayerWins = PlayerLoses = PlayerRestarts = PlayerAborts = false;
    GameInFocus = true;
    SpecialDialog = 0;
    IgnoreInput = false;
    Session.Type = GAME_NORMAL;
    Session.CommProtocol = 2;
    Session.DesiredFrameRate = 0;
    Session.MaxAhead = 15;
    Session.FrameSendRate = 5;
    Session.RecordingFlag = 0;
    Session.SyncBugPrintCRC = 2147483647;
    Session.ExitFirstFrame = Session.ExitLastFrame = 0;
    Session.ExitHouse = -1;
    Session.RecordFile.Close();
    Options.GameSpeed = 0;
    GameControlsShown = true;
    ScrollKeys = 0;
    ChatTarget = 0;
    OutList.Clear();
    DoList.Clear();
    MirrorList.Clear();
    NewMaxAheadFrame1 = NewMaxAheadFrame2 = 0;
    Logic.Clear();
    for (LayerClass& layer : DisplayClass::Layer) layer.Clear();
    CurrentObject.Clear();
    FrameTimer = 0;
    NetFrameTimer = 0;
    while (Houses.Count() > 0) delete Houses[0];
    PlayerPtr = nullptr;
}

class FrameWorld : public ::testing::Test {
protected:
    void SetUp() override {
        Reset_Frame_World();
        delete Scen;
        Scen = new ScenarioClass;
        delete Rule;
        Rule = new RulesClass;
        // No device moves the audio levels here, and a mission's end waits for the fade of
        // group 1 on the audio clock: a fade of no duration lets the wait end at once.
        AudioAttribsInit(&AudioGroupData1);
        AudioLevelSetDuration(&AudioGroupData1.volume, 0, 0x4000);
    }
    void TearDown() override {
        AudioAttribsInit(&AudioGroupData1);
        Reset_Frame_World();
        delete Scen;
        Scen = nullptr;
        delete Rule;
        Rule = nullptr;
    }
};
