// The port's enhancements page over the options screen: pending values edited row by row or by
// preset, committed only on OK.
#include <cstdio>

#include "enhancements/enhancements.h"
#include "foundation/strtable.h"
#include "frontend/optdlg.h"
#include "frontend/ownerdraw.h"
#include "frontend/shell.h"
#include "ownerdraw/odproc.h"

// While set, the dialog emulation builds the port's page for the options dialog's id.
extern "C" void tv2port_native_page(int open);

namespace {

// Runs the enhancements page as a modal loop over the options dialog. RB_Run_Enhancements starts
// an edit, chooses the rows and opens the page, then handles messages until the page's user value
// is no longer negative. The dialog procedure passes each change to the settings and calls
// Enh_Refresh, which reads everything back, so the controls show what the settings hold. The
// chosen rows and the hint row are file-level state, so one page can be open at a time.
enum : int {
    PAGE_DIALOG = 213,
    PAGE_ROWS = 11,
    // Row n uses FIRST_COMBO + n and FIRST_LABEL + n, so row 10 has 32538 and 32554. The bases are
    // 16 apart; more rows than that would run the combos into the labels.
    FIRST_COMBO = 32528,
    FIRST_LABEL = 32544,
    ORIGINAL_BUTTON = 32512,
    ENHANCED_BUTTON = 32513,
    OK_BUTTON = 32514,
    CANCEL_BUTTON = 32515,
    PRESET_LABEL = 32576,
    HINT_LABEL = 32624,
    HELP_LABEL = 1685,
    CAPTION_LABEL = 1684,
    NATIVE_LABEL = 32638,
};

enum : UINT {
    COMBO_ADD_NARROW = 1212,
    // The trailing underscore keeps these names clear of the Windows header's macros.
    CB_RESETCONTENT_ = 0x14B,
    CB_SETCURSEL_ = 0x14E,
    CB_GETCURSEL_ = 0x147,
};

constexpr int CLICKED = 0;

// The rows the page shows, in order; the first eleven of the settings.
int enh_shown[PAGE_ROWS] = {};
int enh_shown_count = 0;
// A position on the page, not a setting's number; -1 shows no hint.
int enh_hint_row = -1;

LRESULT Send(HWND dialog, int id, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
    return SendDlgItemMessageA(dialog, id, message, wparam, lparam);
}

// The settings' 8-bit texts are widened byte by byte, at most 255 characters.
void Set_Narrow(HWND dialog, int id, char const* text) {
    // Zero-filled, so the text is always terminated. The unsigned char cast below keeps byte 0xE9
    // as 0x00E9 instead of sign-extending it.
    WCHAR wide[256] = {};
    for (int i = 0; text != nullptr && text[i] != '\0' && i < 255; ++i)
        wide[i] = WCHAR((unsigned char)text[i]);
    Send(dialog, id, ODM_SET_TEXT, 0, LPARAM(wide));
}

void Set_Wide(HWND dialog, int id, WCHAR const* text) {
    Send(dialog, id, ODM_SET_TEXT, 0, LPARAM(text != nullptr ? text : u""));
}

// Runs once the page's controls exist. The lists must be filled before the closing Enh_Refresh,
// which selects an entry in each.
void Page_Set_Up(HWND dialog) {
    Set_Wide(dialog, CAPTION_LABEL, u"Enhancements");
    Set_Wide(dialog, NATIVE_LABEL, u"Native additions (not in the original game)");
    Set_Narrow(dialog, ORIGINAL_BUTTON, "Original");
    Set_Narrow(dialog, ENHANCED_BUTTON, "Enhanced");
    Set_Wide(dialog, OK_BUTTON, StringTable::LoadString("GUI:Ok"));
    Set_Wide(dialog, CANCEL_BUTTON, StringTable::LoadString("GUI:Cancel"));
    for (int n = 0; n < enh_shown_count; ++n) {
        int const row = enh_shown[n];
        Send(dialog, FIRST_COMBO + n, CB_RESETCONTENT_);
        int const values = tv2_enh_value_count(row);
        for (int v = 0; v < values; ++v) {
            char const* name = tv2_enh_value_name(row, v);
            // A null name still adds an empty entry, because the list position is later taken as
            // the value's index.
            Send(dialog, FIRST_COMBO + n, COMBO_ADD_NARROW, 0, LPARAM(name != nullptr ? name : ""));
        }
        // Rows the settings report as automatic are shown but can't be changed.
        EnableWindow(GetDlgItem(dialog, FIRST_COMBO + n), !tv2_enh_automatic(row));
    }
    Enh_Refresh(dialog);
}

int Result(HWND dialog) {
    return int(tv2port_get_dialog_user(dialog));
}

} // namespace

// Safe to repeat after any change: it fills no lists, only sets texts and selections and hides the
// rows beyond the shown count.
void Enh_Refresh(HWND dialog) {
    for (int n = 0; n < PAGE_ROWS; ++n) {
        HWND const label = GetDlgItem(dialog, FIRST_LABEL + n);
        HWND const combo = GetDlgItem(dialog, FIRST_COMBO + n);
        if (n >= enh_shown_count) {
            if (label != nullptr) ShowWindow(label, SW_HIDE);
            if (combo != nullptr) ShowWindow(combo, SW_HIDE);
            continue;
        }
        Set_Narrow(dialog, FIRST_LABEL + n, tv2_enh_label(enh_shown[n]));
        Send(dialog, FIRST_COMBO + n, CB_SETCURSEL_, WPARAM(tv2_enh_value_index(enh_shown[n])));
    }
    Set_Narrow(dialog, PRESET_LABEL, tv2_enh_preset());
    Set_Narrow(dialog, HELP_LABEL, tv2_enh_help(-1));
    char const* hint =
        enh_hint_row >= 0 && enh_hint_row < enh_shown_count ? tv2_enh_help(enh_shown[enh_hint_row]) : "";
    Set_Narrow(dialog, HINT_LABEL, hint != nullptr ? hint : "");
}

// The default procedure sees every message first, and a nonzero answer from it ends the handling
// here.
INT_PTR CALLBACK RB_Enhancements_Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    INT_PTR const handled = OwnerDraw::Default_Dialog_Proc(dialog, message, wparam, lparam);
    if (handled != 0) return handled;
    switch (message) {
    case ODM_CREATED:
        Page_Set_Up(dialog);
        return TRUE;
    case WM_COMMAND: {
        int const id = LOWORD(wparam);
        int const code = HIWORD(wparam);
        int const n = id - FIRST_COMBO;
        // Ids below the first combo give a negative n (OK gives -14) and fall through to the
        // button tests; 32530 gives row 2.
        if (n >= 0 && n < enh_shown_count && code == 1 /* CBN_SELCHANGE */) {
            enh_hint_row = n;
            // The value must be stored before the refresh, which would otherwise put the old
            // selection back.
            tv2_enh_set_value(enh_shown[n], int(Send(dialog, id, CB_GETCURSEL_)));
            Enh_Refresh(dialog);
        } else if (code == CLICKED && (id == ORIGINAL_BUTTON || id == ENHANCED_BUTTON)) {
            tv2_enh_set_preset(id == ENHANCED_BUTTON ? 1 : 0);
            enh_hint_row = -1;
            Enh_Refresh(dialog);
        } else if (code == CLICKED && id == OK_BUTTON) {
            // Accept comes before the user value is set, since that value ends the loop in
            // RB_Run_Enhancements.
            tv2_enh_accept();
            tv2port_set_dialog_user(dialog, 1);
        } else if (code == CLICKED && id == CANCEL_BUTTON) {
            // Ends the loop without accepting, so the pending values are not committed.
            tv2port_set_dialog_user(dialog, 0);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

void RB_Run_Enhancements(HWND options) {
    enh_hint_row = -1;
    tv2_enh_begin();
    int const rows = tv2_enh_rows();
    // Keeps the count within the arrays: -1 becomes 0 and 14 becomes 11.
    enh_shown_count = rows < 0 ? 0 : rows > PAGE_ROWS ? PAGE_ROWS : rows;
    for (int n = 0; n < enh_shown_count; ++n) enh_shown[n] = n;
    if (options != nullptr) {
        // The result only goes to the log; the options dialog is hidden either way.
        bool const slid = OwnerDraw::WS_Save_Dialog_Values(options);
        std::fprintf(stderr, "enhancements: the Options column %s\n",
                     slid ? "slid out" : "did not slide out");
        ShowWindow(options, SW_HIDE);
    }
    // Held only while the page is created. Left set, it would also give the real options dialog
    // the port's page, as both use the same id.
    tv2port_native_page(1);
    HWND const page = OwnerDraw::Begin_Dialog(PAGE_DIALOG, RB_Enhancements_Proc, 0);
    tv2port_native_page(0);
    if (page == nullptr) {
        if (options != nullptr) ShowWindow(options, SW_SHOW);
        return;
    }
    // -1 means undecided and must be set before the loop, because 0 already counts as cancel.
    tv2port_set_dialog_user(page, -1);
    OwnerDraw::Display_Dialog(page);
    while (Result(page) < 0) {
        // A true return leaves the loop with the value perhaps still -1, which is logged as a
        // cancel.
        if (OwnerDraw::Dialog_Message_Handler()) break;
        Title_Screen_Restore(false);
    }
    // Read before End_Dialog, because the value is kept with the dialog.
    int const result = Result(page);
    OwnerDraw::End_Dialog(page);
    if (options != nullptr) {
#if TV2_EDITION_QM
        OwnerDraw::Play_Dialog_Move_In(options);
#endif
        ShowWindow(options, SW_SHOW);
        InvalidateRect(options, nullptr, TRUE);
    }
    std::fprintf(stderr, "enhancements: page closed (%s)\n", result == 1 ? "accept" : "cancel");
}
