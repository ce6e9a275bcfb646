// The window record: its defaults, text setters, item nodes and copies, and the dictionaries'
// look-ups and clean-up for a window.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "graphics/bitfont.h"
#include "ownerdraw/ownerdraw.h"

namespace {

using OwnerDraw::WinData;
using OwnerDraw::WinNode;

// Null turns into a readable mark because a string cannot be built from a null pointer; a cleared
// text then fails a comparison instead of crashing the test.
std::u16string Text_Of(WCHAR const* text) {
    return text == nullptr ? std::u16string(u"<null>") : std::u16string(text);
}

// Add_Node gets the length without the terminator, yet the loop writes one unit more: for "Bb" it
// is passed 2 and three units are stored, 'B', 'b' and 0. The node must therefore have room for
// the closing zero.
WinNode* Add_Item(WinData& data, char16_t const* text, uint64_t user) {
    std::u16string const s(text);
    WinNode* const node = data.Add_Node(int(s.size()));
    for (size_t i = 0; i <= s.size(); i++) node->Text[i] = i < s.size() ? s[i] : 0;
    node->UserData = user;
    node->Wide = 1;
    return node;
}

// Reads from the head, so items come out newest first when they were put in by Add_Item.
std::vector<std::u16string> Items_Of(WinData const& data) {
    std::vector<std::u16string> items;
    for (WinNode const* node = data.Items; node != nullptr; node = node->next) items.push_back(node->Text);
    return items;
}

TEST(WinRecord, ANewRecordIsZeroButForItsDefaults) {
    WinData const data;
    EXPECT_EQ(data.ClassCode, 11);
    EXPECT_EQ(data.Font, BitFont::Instance);
    // Stops the test on null, since the next line dereferences the pointer.
    ASSERT_NE(data.WideText, nullptr);
    EXPECT_EQ(data.WideText->length(), 0u);
    EXPECT_EQ(data.TypingSound, -1);
    EXPECT_EQ(data.Text, nullptr);
    EXPECT_EQ(data.Items, nullptr);
    EXPECT_EQ(data.Param, 0);
    EXPECT_EQ(data.DrawMode, 0);
    EXPECT_EQ(data.PaintDisabled, 0);
    EXPECT_EQ(data.DimAlpha, 0);
    EXPECT_FALSE(data.LobbyArt);
    EXPECT_EQ(data.PaintState, 0);
    for (uint32_t word : data.ControlState) EXPECT_EQ(word, 0u);
}

TEST(WinRecord, TextSettersReplaceAndEmptySourcesClear) {
    WinData data;
    // The single byte E9 must come out as the one unit U+00E9.
    data.Set_Text("Abc\xE9");
    EXPECT_EQ(Text_Of(data.Text), u"Abc\u00E9");
    data.Set_Wide_Text(u"Wide");
    EXPECT_EQ(Text_Of(data.Text), u"Wide");
    // An empty source leaves a null pointer, not an empty string. Text is set again before each
    // clearing call, so every null seen is the work of that call.
    data.Set_Text("");
    EXPECT_EQ(data.Text, nullptr);
    data.Set_Wide_Text(u"x");
    data.Set_Wide_Text(nullptr);
    EXPECT_EQ(data.Text, nullptr);
    data.Set_Text("y");
    data.Set_Text(nullptr);
    EXPECT_EQ(data.Text, nullptr);
}

TEST(WinRecord, NodesGoToTheHeadAndRemovalIgnoresStrangers) {
    WinData data;
    WinNode* const a = Add_Item(data, u"A", 1);
    WinNode* const b = Add_Item(data, u"Bb", 2);
    Add_Item(data, u"", 3);
    EXPECT_EQ(Items_Of(data), (std::vector<std::u16string>{u"", u"Bb", u"A"}));
    // The characters start right behind the node itself, at b + 1. Text is an absolute pointer, so
    // a node's bytes copied elsewhere would still point at the old place.
    EXPECT_EQ(b->Text, reinterpret_cast<WCHAR*>(b + 1));
    WinData other;
    WinNode* const stranger = Add_Item(other, u"S", 9);
    // A node of another record must be left alone: this list keeps its three items, and the last
    // check finds the node still linked in its own list.
    data.Remove_Node(stranger);
    EXPECT_EQ(Items_Of(data).size(), 3u);
    // Takes out the middle node first, then the tail, so both relinking and ending the list early
    // are covered.
    data.Remove_Node(b);
    EXPECT_EQ(Items_Of(data), (std::vector<std::u16string>{u"", u"A"}));
    data.Remove_Node(a);
    EXPECT_EQ(Items_Of(data), (std::vector<std::u16string>{u""}));
    EXPECT_EQ(Items_Of(other), (std::vector<std::u16string>{u"S"}));
}

TEST(WinRecord, ACopyOwnsItsTextAndReversedItemsAndKeepsItsWideText) {
    WinData source;
    source.Set_Text("Caption");
    source.DialogID = 259;
    source.EdgeInset = 37;
    source.ControlState[62] = 7;
    Add_Item(source, u"A", 1);
    Add_Item(source, u"B", 2);
    Add_Item(source, u"C", 3);
    // Items from the head: C, B, A; the copy's read A, B, C.
    WinData copy(source);
    EXPECT_EQ(Items_Of(copy), (std::vector<std::u16string>{u"A", u"B", u"C"}));
    EXPECT_EQ(copy.Items->UserData, 1u);
    EXPECT_EQ(copy.Items->Wide, 1);
    EXPECT_EQ(copy.DialogID, 259);
    EXPECT_EQ(copy.EdgeInset, 37);
    EXPECT_EQ(copy.ControlState[62], 7u);
    // Different pointers with equal contents show that the text was duplicated, not shared.
    ASSERT_NE(copy.Text, source.Text);
    EXPECT_EQ(Text_Of(copy.Text), u"Caption");
    EXPECT_NE(copy.WideText, source.WideText);

    WinData target;
    // Remembered to show that assignment keeps the target's own WideText object, while its old
    // item and text are replaced: three items follow, not four.
    WideWstring* const own_wide = target.WideText;
    Add_Item(target, u"old", 0);
    target.Set_Text("old");
    target = source;
    EXPECT_EQ(target.WideText, own_wide);
    EXPECT_EQ(Items_Of(target), (std::vector<std::u16string>{u"A", u"B", u"C"}));
    EXPECT_EQ(Text_Of(target.Text), u"Caption");

    WinData empty;
    // Assigning an empty record must also clear: the text and items go, and DialogID falls from
    // 259 to 0.
    target = empty;
    EXPECT_EQ(target.Text, nullptr);
    EXPECT_EQ(target.Items, nullptr);
    EXPECT_EQ(target.DialogID, 0);

    WinData& self = source;
    // Self-assignment must change nothing. Running the ordinary copy would turn C, B, A into A, B,
    // C, or lose the items if they were cleared first.
    source = self;
    EXPECT_EQ(Items_Of(source), (std::vector<std::u16string>{u"C", u"B", u"A"}));
    EXPECT_EQ(Text_Of(source.Text), u"Caption");
}

// Serves both as the window class's procedure and as the value the original-procedure look-up must
// return.
LRESULT CALLBACK Plain_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcA(window, message, wparam, lparam);
}

TEST(WinRecord, LookUpsAndRestoringReachEveryWindowOfADialog) {
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = Plain_Proc;
    window_class.lpszClassName = "RecordTestWindow";
    RegisterClassA(&window_class);
    HWND const dialog = CreateWindowExA(0, "RecordTestWindow", "d", WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                        nullptr, nullptr, nullptr);
    HWND const child = CreateWindowExA(0, "RecordTestWindow", "c", WS_CHILD, 0, 0, 10, 10, dialog, nullptr,
                                       nullptr, nullptr);
    HWND const second =
        CreateWindowExA(0, "RecordTestWindow", "g", WS_CHILD, 0, 0, 5, 5, dialog, nullptr, nullptr, nullptr);
    EXPECT_EQ(OwnerDraw::Find_Data(child), nullptr);
    EXPECT_EQ(OwnerDraw::Find_Original_Proc(child), nullptr);
    for (HWND window : {dialog, child, second}) {
        OwnerDraw::Dialogs.add(window, WinData());
        OwnerDraw::DialogProcs.add(window, Plain_Proc);
        // The stored value is null here, so only contains can tell an entry from a missing one.
        OwnerDraw::SubclassProcs.add(window, nullptr);
    }
    ASSERT_NE(OwnerDraw::Find_Data(child), nullptr);
    // The second look-up sees the 4, so Find_Data hands out the stored record and not a copy.
    OwnerDraw::Find_Data(child)->Result = 4;
    EXPECT_EQ(OwnerDraw::Find_Data(child)->Result, 4);
    EXPECT_EQ(OwnerDraw::Find_Original_Proc(second), &Plain_Proc);

    // Only the dialog is passed, yet the entries of both children must leave all three
    // dictionaries too.
    EXPECT_TRUE(OwnerDraw::Restore_Window(dialog));
    for (HWND window : {dialog, child, second}) {
        EXPECT_FALSE(OwnerDraw::Dialogs.contains(window));
        EXPECT_FALSE(OwnerDraw::DialogProcs.contains(window));
        EXPECT_FALSE(OwnerDraw::SubclassProcs.contains(window));
    }

    ArrayList<HWND> list;
    EXPECT_TRUE(OwnerDraw::Add_Window(child, &list));
    // Without a list the call still returns true and adds nothing, so the count below stays 1.
    EXPECT_TRUE(OwnerDraw::Add_Window(dialog, nullptr));
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.items[0], child);
    // Destroying the parent destroys its child windows as well.
    DestroyWindow(dialog);
}

} // namespace
