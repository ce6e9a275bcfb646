// The owner-draw suites' world: templates served as the game executable's dialogs, opened through
// the window emulation with a procedure that prepares them on WM_INITDIALOG as the default dialog
// procedure does (subclassing, id, art, marks, insets, layout, button kinds, animation), a loaded
// string table whose labels read as their names, and the session, screen and strip put back.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/fixtures/dialog_fixtures.h"
#include "tests/fixtures/game_tree.h"

namespace ownerdraw_test {

constexpr uint32_t CHILD = WS_CHILD | WS_VISIBLE;
constexpr bool QM = TV2_EDITION_QM != 0;

// Sent by the test procedure's ODM_GETTIPTEXT answer: "tip N" for item N of dialogs that ask.
extern bool AnswerTips;
// Run on WM_INITDIALOG before the preparation, when set.
extern void (*Before_Prepare)(HWND dialog);

class Opening : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens template `id` (already in `resources`); null when the emulation refuses it.
    HWND Open(unsigned id);
    // A template of one Static per control id (captions empty), opened.
    HWND Open_Statics(unsigned id, std::initializer_list<int> controls);
    // Opens the template without preparing it: a plain dialog of the emulation.
    HWND Open_Plain(unsigned id);

    tv2test::DialogResources resources;
    tv2test::GameTree tree;
};

// The item of a template: `klass` is an ordinal (0x80 button ... 0x85 combo) or, when 0, `name`.
tv2test::TemplateItem Item(int id, uint16_t klass, std::string const& name, uint32_t style, int16_t x = 4,
                           int16_t y = 4, std::string const& caption = "");

} // namespace ownerdraw_test
