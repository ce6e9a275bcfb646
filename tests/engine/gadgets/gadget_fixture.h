// The gadget suites' stage: a keyboard buffer fed with events, a cursor the test moves, the mouse
// buttons' held states and the gadget class pointers reset around each case.
#pragma once

#include <gtest/gtest.h>

#include "display/bkmous.h"
#include "gadgets/gadget.h"
#include "graphics/videomode.h"
#include "input/keyboard.h"
#include "winport/user32/input.h"

namespace gadget_stage {

struct Stage : ::testing::Test {
    void SetUp() override {
        saved_keyboard = Keyboard;
        saved_cursor = MouseCursor;
        saved_width = VideoModeWidth;
        saved_height = VideoModeHeight;
        keyboard = new BKKeyboardClass;
        Keyboard = keyboard;
        cursor = new BKMouseClass(nullptr, nullptr);
        MouseCursor = cursor;
        VideoModeWidth = 800;
        VideoModeHeight = 600;
        Reset_Gadget_State();
    }
    void TearDown() override {
        tv2port::set_key_state(KN_LMOUSE, false);
        tv2port::set_key_state(KN_RMOUSE, false);
        Reset_Gadget_State();
        Keyboard = saved_keyboard;
        MouseCursor = saved_cursor;
        delete keyboard;
        delete cursor;
        VideoModeWidth = saved_width;
        VideoModeHeight = saved_height;
    }
    static void Reset_Gadget_State() {
        GadgetClass::StuckOn = GadgetClass::LastList = GadgetClass::Focused = GadgetClass::MouseOver =
            nullptr;
    }
    // The cursor moves to (x, y); a button event also carries that point.
    void Move(int x, int y) {
        cursor->MouseX = x;
        cursor->MouseY = y;
    }
    void Press(unsigned short button, int x, int y) {
        Move(x, y);
        keyboard->Put_Mouse_Message(button, x, y, false);
        tv2port::set_key_state(button, true);
    }
    void Release(unsigned short button, int x, int y) {
        Move(x, y);
        keyboard->Put_Mouse_Message(button, x, y, true);
        tv2port::set_key_state(button, false);
    }
    void Key(unsigned short key) { keyboard->Put_Key_Message(key, false); }

    BKKeyboardClass* keyboard = nullptr;
    BKMouseClass* cursor = nullptr;
    BKKeyboardClass* saved_keyboard = nullptr;
    BKMouseClass* saved_cursor = nullptr;
    int saved_width = 0;
    int saved_height = 0;
};

} // namespace gadget_stage
