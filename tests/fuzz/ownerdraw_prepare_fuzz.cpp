// Dialog templates prepared by the owner-draw layer: any bytes as a game dialog's template,
// subclassed, classified and laid out on two screens under one of the dialog ids the tables
// name, then destroyed, which must leave no window entry behind.
#include <cstdlib>

#include "foundation/globals.h"
#include "ownerdraw/classify.h"
#include "ownerdraw/layout.h"
#include "ownerdraw/ownerdraw.h"
#include "ownerdraw/tooltip.h"
#include "session/session.h"
#include "tests/fixtures/dialog_fixtures.h"
#include "tests/fuzz/fuzz_target.h"
#include "windows.h"
#include "winport/user32/window.h"

#ifndef TV2_FUZZ_SEED_WRITER
namespace {

// The input's size picks the id, so none of the template's bytes are spent on it.
int const Fuzz_Dialog_Ids[] = {107, 148, 181, 182, 188, 195, 196, 259, 264, 293, 3014, 900};

// Runs both tooltip lookups for one control and drops their results. Returning 1 keeps the
// enumeration going to the next child.
BOOL CALLBACK Fuzz_Look_Up(HWND control, LPARAM) {
    HWND const dialog = GetParent(control);
    OwnerDraw::Control_Tooltip_Label(dialog, control);
    OwnerDraw::Control_Tooltip(dialog, control);
    return 1;
}

// lparam carries the dialog id that LLVMFuzzerTestOneInput passed to CreateDialogParamA.
INT_PTR CALLBACK Fuzz_Dialog_Proc(HWND dialog, UINT message, WPARAM, LPARAM lparam) {
    if (message != WM_INITDIALOG) return 0;
    OwnerDraw::PrepareDialogChildControls(dialog, 0);
    // Needs the record made by the preparation above, as the result of Find_Data is used without a
    // test. The id is stored before the calls below, which are given only the window.
    OwnerDraw::Find_Data(dialog)->DialogID = static_cast<int>(lparam);
    OwnerDraw::Set_Control_Art(dialog);
    OwnerDraw::Update_Lobby_Art_Dialog(dialog);
    OwnerDraw::Update_Lobby_Frame_Dialog(dialog);
    OwnerDraw::Update_Chat_Dialog(dialog);
    OwnerDraw::Update_Setup_Dialog(dialog);
    EnumChildWindows(dialog, OwnerDraw::Assign_Control_Sounds, 0);
    // Lays the dialog out for 800 by 600 and then 1280 by 960. The second pass starts from what
    // the first left, so resizing an already resized dialog is covered too.
    for (int width : {800, 1280}) {
        Drawing::RenderWidth = width;
        Drawing::RenderHeight = width * 3 / 4;
        Resize_Dialog_To_Screen(dialog, POINT{LowResWidth, LowResHeight});
    }
    EnumChildWindows(dialog, OwnerDraw::ClassifyLayoutBand, 0);
    EnumChildWindows(dialog, OwnerDraw::Init_Control_Animation, 0);
    EnumChildWindows(dialog, Fuzz_Look_Up, 0);
    return 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The pictures are not what is fuzzed here: no game folder is read.
#if TV2_EDITION_QM
    Game::PCXInitialized = true;
#else
    OwnerDraw::Masks_Ready = true;
#endif
    // A 100-byte input gives 100 % 12 = 4 and so id 188.
    int const id = Fuzz_Dialog_Ids[size % (sizeof Fuzz_Dialog_Ids / sizeof Fuzz_Dialog_Ids[0])];
    tv2test::DialogResources resources;
    // The whole input, unaltered, becomes the template that the call below asks for by number 1.
    resources.dialogs[1] = std::vector<uint8_t>(data, data + size);
    HWND const dialog = CreateDialogParamA(nullptr, reinterpret_cast<LPCSTR>(uintptr_t{1}), nullptr,
                                           Fuzz_Dialog_Proc, static_cast<LPARAM>(id));
    // A template that cannot be made into a dialog leaves nothing to destroy, but the tables are
    // still checked.
    if (dialog != nullptr) DestroyWindow(dialog);
    // Must run before anything resets the window system, and the tables are not cleared by hand
    // here: an entry left over has to show as a nonzero count.
    if (OwnerDraw::Dialogs.count != 0 || OwnerDraw::DialogProcs.count != 0 ||
        OwnerDraw::SubclassProcs.count != 0) {
        std::abort();
    }
    tv2port::restart_windows();
    OwnerDraw::Classes_Registered = false;
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    using tv2test::TemplateField;
    using tv2test::TemplateItem;
    FuzzSeeds seeds;
    // Both template forms with four sizes each make eight seeds.
    for (bool extended : {false, true}) {
        tv2test::TemplateLayout layout;
        layout.extended = extended;
        layout.style = 0x10000040;
        layout.cx = 300;
        layout.cy = 200;
        auto const item = [](uint32_t style, int id, TemplateField klass, char const* caption) {
            return TemplateItem{style, 0, 4, 4, 40, 10, uint32_t(id), klass, TemplateField{caption, 0, {}},
                                {}};
        };
        // Controls named by class number and by class name are mixed, so both ways of finding a
        // control's class are covered.
        layout.items = {item(0x50010000, 1684, TemplateField{"", 0x81, {}}, ""),
                        item(0x5000000B, 1310, TemplateField{"", 0x80, {}}, "GUI:Ok"),
                        item(0x5000000B, 1670, TemplateField{"", 0x80, {}}, ""),
                        item(0x50000000, 1685, TemplateField{"", 0x82, {}}, "x"),
                        item(0x50000003, 1839, TemplateField{"", 0x85, {}}, ""),
                        item(0x50000000, 1820, TemplateField{"Scrollbar", 0, {}}, ""),
                        item(0x50000000, 1961, TemplateField{"msctls_trackbar32", 0, {}}, "")};
        // Sizes that pick different dialog ids.
        for (int pad = 0; pad < 4; pad++) {
            std::vector<uint8_t> bytes = tv2test::write_template(layout);
            // The added zeros, 0 to 12 bytes, follow the finished template and leave its items as
            // they were.
            bytes.resize(bytes.size() + size_t(pad) * 4, 0);
            seeds.push_back(bytes);
        }
    }
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using tv2test::TemplateField;
    using tv2test::TemplateItem;
    size_t const n = fuzz_growth::base_bytes * size_t(scale);
    FuzzGrowths growths;
    tv2test::TemplateLayout layout;
    // Allows one control for each 160 bytes of n, up to 2000: n = 16000 gives 100. Styles repeat
    // every 12 items and classes every 6, so each class meets two style values; 0x80 gets 0 and 6.
    // The ids stay distinct.
    for (size_t i = 0; i * 40 < n / 4 && i < 2000; ++i)
        layout.items.push_back(TemplateItem{0x50000000 | uint32_t(i % 12),
                                            0,
                                            int16_t(i),
                                            2,
                                            30,
                                            12,
                                            uint32_t(1000 + i),
                                            TemplateField{"", uint16_t(0x80 + i % 6), {}},
                                            TemplateField{"x", 0, {}},
                                            {}});
    growths.push_back({"counts: controls", tv2test::write_template(layout)});
    return growths;
}
