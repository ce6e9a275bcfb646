// The shared window routines: centring, the combo box's item-data search, and a window's place
// and list columns kept in an INI section, over the window emulation.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>

#include "files/ini.h"
#include "foundation/globals.h"
#include "foundation/winversion.h"
#include "frontend/windlg.h"
#include "graphics/videomode.h"

namespace windutil_test {

// The title is empty, and the class must already be registered or be a system class. With style
// left at 0 a parent is still passed on, so the routines under test can ask a window for it.
HWND Window(char const* type, int x, int y, int width, int height, HWND parent = nullptr, DWORD style = 0) {
    return CreateWindowExA(0, type, "", style, x, y, width, height, parent, nullptr, nullptr, nullptr);
}

// Gives screen coordinates. The tests subtract the parent's place from the window's to get an
// offset inside the parent.
RECT Place(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

class WindowRoutines : public testing::Test {
protected:
    // Runs before each test. The second registration reuses the same structure with another
    // procedure and name, so list views made by these tests are answered by Columns_Proc.
    void SetUp() override {
        WNDCLASSA type{};
        type.lpfnWndProc = DefWindowProcA;
        type.lpszClassName = "WindUtilPlain";
        RegisterClassA(&type);
        type.lpfnWndProc = Columns_Proc;
        type.lpszClassName = "SysListView32";
        RegisterClassA(&type);
    }
    // The widths are static and outlive the fixture, so without the clear a test would start with
    // the columns of the one before.
    void TearDown() override {
        for (HWND window : made) DestroyWindow(window);
        Widths().clear();
    }
    // Hands the window back after noting it, so that creation can be wrapped in place and TearDown
    // still destroys it.
    HWND Made(HWND window) {
        made.push_back(window);
        return window;
    }
    // A list view's columns as the emulation's stand-in for one answers them.
    static std::map<int, int>& Widths() {
        // Static because Columns_Proc is a plain callback and has no fixture object to reach a
        // member through.
        static std::map<int, int> widths;
        return widths;
    }
    static LRESULT CALLBACK Columns_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        // A column that was never set answers 0. The count is asked first because indexing the map
        // would insert the missing column.
        if (message == 0x101D) return Widths().count(int(wparam)) ? Widths()[int(wparam)] : 0;
        if (message == 0x101E) {
            Widths()[int(wparam)] = int(lparam);
            return TRUE;
        }
        return DefWindowProcA(window, message, wparam, lparam);
    }
    std::vector<HWND> made;
};

TEST_F(WindowRoutines, CentringRoundsUpAndPutsALargerWindowAtZero) {
    HWND const other = Made(Window("WindUtilPlain", 0, 0, 301, 201));
    // The start at 7, 9 differs from the expected offsets, so a routine that moves nothing fails
    // the checks.
    HWND const inner = Made(Window("WindUtilPlain", 7, 9, 100, 50, other));
    Center_Window_Within_Window(inner, other);
    // (301 - 100 + 1) / 2 and (201 - 50 + 1) / 2.
    EXPECT_EQ(Place(inner).left - Place(other).left, 101);
    EXPECT_EQ(Place(inner).top - Place(other).top, 76);
    EXPECT_EQ(Place(inner).right - Place(inner).left, 100);

    // Unclamped, the offset would be negative: (301 - 400 + 1) / 2 is -49 across. The expected 0
    // keeps the window's top left corner inside the parent.
    HWND const large = Made(Window("WindUtilPlain", 5, 5, 400, 300, other));
    // Without a second argument the window is still placed relative to its parent, as the checks
    // against other show.
    Center_Window_Within_Window(large);
    EXPECT_EQ(Place(large).left - Place(other).left, 0);
    EXPECT_EQ(Place(large).top - Place(other).top, 0);
}

TEST_F(WindowRoutines, InTheMainWindowTheVideoModesSizeCounts) {
    // These are globals that other tests share. The checks below are all EXPECT, which carry on
    // after a failure, so the restoring lines at the end are reached.
    HWND const saved = MainWindow;
    int const width = VideoModeWidth, height = VideoModeHeight;
    MainWindow = Made(Window("WindUtilPlain", 0, 0, 100, 100));
    VideoModeWidth = 640;
    VideoModeHeight = 480;
    HWND const dialog = Made(Window("WindUtilPlain", 3, 3, 200, 100, MainWindow));
    // The main window itself is only 100 by 100, which would clamp the offset to 0. The mode's
    // size gives (640 - 200 + 1) / 2 = 220 and (480 - 100 + 1) / 2 = 190.
    Center_Window_Within_Window(dialog, MainWindow);
    EXPECT_EQ(Place(dialog).left - Place(MainWindow).left, 220);
    EXPECT_EQ(Place(dialog).top - Place(MainWindow).top, 190);
    MainWindow = saved;
    VideoModeWidth = width;
    VideoModeHeight = height;
}

// A tree that answers the few questions a drag asks of it.
LRESULT CALLBACK Tree_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Answering 0 means there is no drag image, no indent and no selection, so a drag has to begin
    // without them.
    if (message == TVM_CREATEDRAGIMAGE || message == TVM_GETINDENT || message == TVM_SELECTITEM) return 0;
    // Reports success but leaves the caller's rectangle as it was.
    if (message == TVM_GETITEMRECT) return TRUE;
    return DefWindowProcA(window, message, wparam, lparam);
}

LRESULT CALLBACK Agreeing_Owner(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_USER + 201) return 1;
    return DefWindowProcA(window, message, wparam, lparam);
}

TEST_F(WindowRoutines, ATreeItemWithoutDataIsNotDraggedAndTheDragScrollsFasterFurtherOut) {
    WNDCLASSA type{};
    type.lpfnWndProc = Tree_Proc;
    type.lpszClassName = "SysTreeView32";
    RegisterClassA(&type);
    type.lpfnWndProc = Agreeing_Owner;
    type.lpszClassName = "WindUtilOwner";
    RegisterClassA(&type);
    HWND const owner = Made(Window("WindUtilOwner", 0, 0, 400, 400));
    HWND const tree = Made(Window("SysTreeView32", 10, 100, 100, 200, owner, WS_CHILD));
    NMTREEVIEWA notification{};
    // The item handle is set while lParam stays 0 from the initialiser. That missing data alone
    // makes the first attempt fail, since the same call succeeds once lParam is 77.
    notification.itemNew.hItem = reinterpret_cast<HTREEITEM>(uintptr_t(0x10));
    EXPECT_FALSE(TreeView_Begin_Drag(owner, tree, &notification));
    // With no drag running the handler answers 0, wherever the pointer is.
    EXPECT_EQ(TreeView_handle_item_drag(1), 0);

    notification.itemNew.lParam = 77;
    // ASSERT, because everything below needs a running drag.
    ASSERT_TRUE(TreeView_Begin_Drag(owner, tree, &notification));
    RECT const area = Place(tree);
    // The pointer goes above the tree's top edge: 3 pixels out gives 380 and 20 pixels out gives
    // 5, so the value shrinks with the distance. Inside the tree it is 0.
    SetCursorPos(area.left + 5, area.top - 3);
    EXPECT_EQ(TreeView_handle_item_drag(1), 380);
    SetCursorPos(area.left + 5, area.top - 20);
    EXPECT_EQ(TreeView_handle_item_drag(1), 5);
    SetCursorPos(area.left + 5, area.top + 5);
    EXPECT_EQ(TreeView_handle_item_drag(1), 0);
    // The same running drag answers 0 for the argument 2 as well.
    EXPECT_EQ(TreeView_handle_item_drag(2), 0);
    // Whatever ending the drag writes to stderr is caught and dropped, which keeps it out of the
    // test's log.
    testing::internal::CaptureStderr();
    TreeView_End_Drag(POINT{5, 5});
    testing::internal::GetCapturedStderr();
    // The drag's state is held outside the windows, as this call takes no handle, so it must be
    // gone after the end.
    EXPECT_EQ(TreeView_handle_item_drag(1), 0);
}

TEST_F(WindowRoutines, TheComboSearchFindsItemDataFromItsStart) {
    HWND const combo = Made(Window("ComboBox", 0, 0, 100, 100, nullptr, 3));
    for (LPARAM data : {10, 20, 10}) {
        // The first message returns the new row's index, which the second needs to attach the data
        // to that row.
        LRESULT const row = SendMessageA(combo, 0x143, 0, LPARAM("row"));
        SendMessageA(combo, 0x151, WPARAM(row), data);
    }
    // Rows 0 to 2 hold 10, 20 and 10. The start row itself is searched, so 0 finds row 0 while 1
    // passes over it and finds row 2. A start past the last row gives -1 and does not wrap round
    // to the top.
    EXPECT_EQ(ComboBox_Find_Item_Data(combo, 0, 10), 0);
    EXPECT_EQ(ComboBox_Find_Item_Data(combo, 1, 10), 2);
    EXPECT_EQ(ComboBox_Find_Item_Data(combo, 0, 30), -1);
    EXPECT_EQ(ComboBox_Find_Item_Data(combo, 3, 10), -1);
    EXPECT_EQ(ComboBox_Find_Item_Data(combo, 99, 10), -1);
}

TEST_F(WindowRoutines, AWindowsPlaceIsKeptOnTheScreenAndWideColumnsAreNotKept) {
    int const screen_width = GetSystemMetrics(SM_CXSCREEN);
    HWND const window = Made(Window("WindUtilPlain", 10, 10, 200, 100));
    // The list is never passed to the routines; they have to find it as a child of the window.
    HWND const list = Made(Window("SysListView32", 0, 0, 50, 50, window, WS_CHILD));
    Widths()[0] = 80;
    Widths()[1] = 1500;

    INIClass ini;
    write_views_to_ini("Views", window, ini);
    EXPECT_EQ(ini.Get_Int("Views", "X", -1), 10);
    EXPECT_EQ(ini.Get_Int("Views", "LV0", -1), 80);
    // The default -1 comes back, so the key for the 1500 wide column was not written.
    EXPECT_EQ(ini.Get_Int("Views", "LV1", -1), -1);

    // The saved section is now spoiled by hand: X is beyond the right edge, Y is above the top and
    // one column is too wide.
    ini.Put_Int("Views", "X", screen_width + 500);
    ini.Put_Int("Views", "Y", -40);
    ini.Put_Int("Views", "LV0", 120);
    ini.Put_Int("Views", "LV1", 1500);
    // A width other than 1500 in the map shows that the stored 1500 is refused on reading too, and
    // that the column keeps what it had.
    Widths()[1] = 60;
    read_views_from_ini("Views", window, ini);
    // The window is pushed back until it fits whole: its right edge meets the screen's, and -40
    // becomes 0.
    EXPECT_EQ(Place(window).right, screen_width);
    EXPECT_EQ(Place(window).top, 0);
    EXPECT_EQ(Widths()[0], 120);
    EXPECT_EQ(Widths()[1], 60);
    (void)list;
}

TEST(Identifiers, NumberedNamesAndTheSystemsName) {
    EXPECT_STREQ(Make_Identifier("TV", 3), "TV3");
    // A null prefix gives the bare number, sign included.
    EXPECT_STREQ(Make_Identifier(nullptr, -12), "-12");
    EXPECT_STREQ(Make_Identifier("ID", 12), "ID12");
    std::string const long_prefix(40, 'P');
    // The result is cut to 31 characters from the front, so a prefix of 40 leaves no room for the
    // number.
    EXPECT_EQ(std::string(Make_Identifier(long_prefix.c_str(), 7)), std::string(31, 'P'));
    WindowsVersionInfo version;
    // In the 9x family the minor version picks the name, 0 for 95 and 10 for 98, and the
    // additional text follows after a space.
    version.IsWin9x = true;
    version.IsWinNT = false;
    version.MajorVersion = 4;
    version.MinorVersion = 0;
    std::snprintf(version.AdditionalInfo, sizeof version.AdditionalInfo, "B");
    EXPECT_STREQ(version.Version_String(), "Windows 95 B");
    version.MinorVersion = 10;
    EXPECT_STREQ(version.Version_String(), "Windows 98 B");
    // The minor version is still 10 here and does not appear: the NT names carry the major version
    // only.
    version.IsWin9x = false;
    version.IsWinNT = true;
    version.MajorVersion = 5;
    EXPECT_STREQ(version.Version_String(), "Windows NT 5 B");
    version.MajorVersion = 4;
    EXPECT_STREQ(version.Version_String(), "Windows NT 4 B");
}

} // namespace windutil_test
