// The owner-draw suites' world (dialog_opening.h).
#include "tests/engine/ownerdraw/dialog_opening.h"

#include "foundation/filesource.h"
#include "files/gamefiles.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/sidebar_art.h"
#include "game/startup.h"
#include "graphics/videomode.h"
#include "ownerdraw/classify.h"
#include "ownerdraw/layout.h"
#include "ownerdraw/ownerdraw.h"
#include "ownerdraw/stand_ins.h"
#include "ownerdraw/tooltip.h"
#include "session/session.h"
#include "tests/fixtures/string_file.h"
#include "winport/core/paths.h"
#include "winport/user32/message.h"
#include "winport/user32/window.h"

namespace ownerdraw_test {

bool AnswerTips;
void (*Before_Prepare)(HWND dialog);

namespace {

// Dialog_Proc reads this while it handles WM_INITDIALOG, which is sent before CreateDialogParamA
// returns, so lowering it around one Open call leaves just that dialog unprepared.
bool Prepare_On_Open = true;

LRESULT CALLBACK Main_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcA(window, message, wparam, lparam);
}

// What the default dialog procedure does when a game-styled dialog opens.
void Show_Like(HWND dialog, int id) {
    // This has to come first: it gives the dialog the record that Find_Data returns, and the next
    // line writes through that pointer without testing it for null.
    OwnerDraw::PrepareDialogChildControls(dialog, 0);
    OwnerDraw::Find_Data(dialog)->DialogID = id;
    if (!Session.Is_In_Game()) OwnerDraw::Set_Control_Art(dialog);
    OwnerDraw::Update_Lobby_Art_Dialog(dialog);
    OwnerDraw::Update_Lobby_Frame_Dialog(dialog);
    OwnerDraw::Update_Chat_Dialog(dialog);
    OwnerDraw::Update_Setup_Dialog(dialog);
    EnumChildWindows(dialog, OwnerDraw::Assign_Control_Sounds, 0);
    // Band 2 is tried only for a dialog that band 1 turned down, and only a band 1 dialog is
    // resized to the screen.
    if (OwnerDraw::TrySetDialogLayoutBand1(dialog)) {
        Resize_Dialog_To_Screen(dialog, POINT{LowResWidth, LowResHeight});
    } else {
        OwnerDraw::TrySetDialogLayoutBand2(dialog);
    }
    EnumChildWindows(dialog, OwnerDraw::ClassifyLayoutBand, 0);
    EnumChildWindows(dialog, OwnerDraw::Init_Control_Animation, 0);
}

INT_PTR CALLBACK Dialog_Proc(HWND dialog, UINT message, WPARAM, LPARAM lparam) {
    if (message == WM_INITDIALOG) {
        // The hook runs ahead of Show_Like, so a case can alter the fresh controls and see the
        // preparation work on the result.
        if (Before_Prepare != nullptr) Before_Prepare(dialog);
        // For WM_INITDIALOG, lparam is the last argument of CreateDialogParamA; Open passes the
        // template's number there, and it becomes the record's DialogID.
        if (Prepare_On_Open) Show_Like(dialog, static_cast<int>(lparam));
        return 1;
    }
    if (message == ODM_GETTIPTEXT && AnswerTips) {
        auto* const request = reinterpret_cast<OwnerDraw::TipTextRequest*>(lparam);
        // Item 3 reads "tip 3"; the text is plain ASCII, so widening it char by char into UTF-16
        // is exact.
        std::string const text = "tip " + std::to_string(request->Index);
        request->Text = std::u16string(text.begin(), text.end()).c_str();
        return 1;
    }
    return 0;
}

TRect<int> StripTop{0, 40, 150, 30};
TRect<int> StripBottom{0, 400, 150, 0};
TRect<int> FreeStrip{0, 200, 150, 0};
TRect<int> DefaultY{0, 500, 150, 0};
TRect<int> DefaultStrip{0, 520, 150, 40};

} // namespace

tv2test::TemplateItem Item(int id, uint16_t klass, std::string const& name, uint32_t style, int16_t x,
                           int16_t y, std::string const& caption) {
    tv2test::TemplateItem item;
    item.id = static_cast<uint32_t>(id);
    item.style = style;
    item.x = x;
    item.y = y;
    item.cx = 40;
    item.cy = 10;
    if (klass != 0) {
        item.class_field.ordinal = klass;
    } else {
        item.class_field.text = name;
    }
    item.title.text = caption;
    return item;
}

void Opening::SetUp() {
    tv2port::restart_windows();
    tv2port::restart_messages();
    WNDCLASSA main_class{};
    main_class.lpfnWndProc = Main_Proc;
    main_class.lpszClassName = "OwnerDrawTestMain";
    RegisterClassA(&main_class);
    MainWindow = CreateWindowExA(0, "OwnerDrawTestMain", "main", WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                                 nullptr, nullptr);
    // As at the start of a run: the emulation forgot its classes above.
    OwnerDraw::Classes_Registered = false;
    Session.InGame = 0;
    Drawing::RenderWidth = 800;
    Drawing::RenderHeight = 600;
    SidebarWidth = 168;
    Button_Strip_Top = &StripTop;
    Button_Strip_Bottom = &StripBottom;
    Free_Button_Strip = FreeStrip;
    Default_Button_Y = DefaultY;
    Default_Button_Strip = DefaultStrip;
    // Button_Strip_Top points at this object, so a change made through the pointer would outlast
    // the case; the starting value is written again here.
    StripTop = {0, 40, 150, 30};
    Prepare_On_Open = true;
    AnswerTips = false;
    Before_Prepare = nullptr;
    // Each label's text is its name.
    std::vector<unsigned char> const bytes =
        tv2test::simple_csf({"TST:Known", "STT:ConfirmExitButtonLeaveEx"}).bytes();
    // The string file must be in the tree, and FoundationFiles set, before LoadFile looks for it.
    tree.data_file("owner.csf", std::string(bytes.begin(), bytes.end()));
    tv2port::paths_testing::forget_listings();
    FoundationFiles = &GameFiles;
    // A fatal failure here makes gtest skip the case's body, yet TearDown still runs and puts the
    // globals back.
    ASSERT_TRUE(StringTable::LoadFile("owner.str"));
}

void Opening::TearDown() {
    // The handles are copied out first, so destroying windows cannot upset the loop, and the
    // dialogs go before the main window that owns them.
    std::vector<HWND> const open = tv2port::dialog_windows();
    for (HWND dialog : open) DestroyWindow(dialog);
    if (MainWindow != nullptr) DestroyWindow(MainWindow);
    MainWindow = nullptr;
    StringTable::Unload();
    FoundationFiles = nullptr;
    Session.InGame = 0;
    tv2port::restart_windows();
    tv2port::restart_messages();
    // Windows left by a case must not be taken for the next case's, whose handles may repeat.
    OwnerDraw::Dialogs.clear();
    OwnerDraw::SubclassProcs.clear();
    OwnerDraw::DialogProcs.clear();
}

HWND Opening::Open(unsigned id) {
    // The number is used twice: as an integer resource name that picks the template, and as the
    // value WM_INITDIALOG delivers to Dialog_Proc.
    return CreateDialogParamA(nullptr, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(id)), MainWindow,
                              Dialog_Proc, static_cast<LPARAM>(id));
}

HWND Opening::Open_Plain(unsigned id) {
    Prepare_On_Open = false;
    HWND const dialog = Open(id);
    Prepare_On_Open = true;
    return dialog;
}

HWND Opening::Open_Statics(unsigned id, std::initializer_list<int> controls) {
    tv2test::TemplateLayout layout;
    layout.style = WS_VISIBLE;
    layout.cx = 300;
    layout.cy = 200;
    int16_t y = 4;
    for (int control : controls) {
        // Rows are 12 units apart from y 4: three controls land at 4, 16 and 28, each 10 high, so
        // they do not overlap.
        layout.items.push_back(Item(control, 0x82, "", WS_CHILD | WS_VISIBLE, 4, y));
        y = static_cast<int16_t>(y + 12);
    }
    // This replaces any template the number already had, and must be stored before Open asks for
    // it.
    resources.dialogs[id] = tv2test::write_template(layout);
    return Open(id);
}

} // namespace ownerdraw_test
