// Dialogs from templates: building a dialog window and its controls, the modal loop, EndDialog,
// the dialog item functions, and the port's own presses (the edition toggle, the exit drive and
// the resume commands) made while dialogs are built.
#include "winport/user32/dialog.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "winport/core/hold.h"
#include "winport/core/os.h"
#include "winport/core/run_progress.h"
#include "winport/core/unimplemented.h"
#include "winport/original/original_resource.h"
#include "winport/user32/controls.h"
#include "winport/user32/dialog_template.h"
#include "winport/user32/message.h"
#include "winport/user32/movie_state.h"
#include "winport/user32/toggle.h"
#include "winport/user32/window.h"

namespace tv2port {

namespace {

// Turns dialog templates into Window objects and implements the dialog functions on them. Creation
// by name or by pointer ends in build_dialog, which makes the dialog and its controls, calls the
// dialog procedure with the init message and posts automatic commands. The modal variants then
// enter run_modal, which pumps messages until EndDialog sets a flag or a quit message arrives.
// Messages to a dialog arrive in dialog_manager_proc, which tries the edition toggle, then the
// dialog procedure, then the shared text handling. Procedures can destroy windows, so handles are
// looked up again after such calls.
constexpr UINT wm_create = 1;
constexpr UINT wm_quit = 0x12;
constexpr UINT wm_initdialog = 0x110;
constexpr UINT caption_message = 1202;
constexpr int32_t question_ok_id = 1454;
constexpr int32_t question_text_id = 1456;
constexpr uint32_t ws_visible = 0x10000000u;
constexpr uint32_t ws_disabled = 0x08000000u;
// RT_DIALOG as an integer resource type, passed in place of a type name.
constexpr DWORD dialog_type = 5;
// A template pointer that no resource lookup handed out comes from the caller's own memory, read
// as Windows reads it; the reader still stops at the end of a well-formed template.
constexpr std::size_t caller_template_bound = 0x10000;

// A resource name is either a number stored in the pointer's low 16 bits or a real string, so the
// value is tested before it is dereferenced. 226 gives #226; a string is quoted and cut at 80
// characters to fit the buffer.
std::string name_text(LPCSTR name) {
    char text[128];
    const auto bits = reinterpret_cast<uintptr_t>(name);
    if (bits <= 0xFFFF)
        std::snprintf(text, sizeof text, "#%u", static_cast<unsigned>(bits));
    else
        std::snprintf(text, sizeof text, "\"%.80s\"", name);
    return text;
}

void note_dialog(const char* caller, LPCSTR name) {
    char text[128];
    const auto bits = reinterpret_cast<uintptr_t>(name);
    if (bits <= 0xFFFF)
        std::snprintf(text, sizeof text, "%s #%u", caller, static_cast<unsigned>(bits));
    else
        std::snprintf(text, sizeof text, "%s \"%.80s\"", caller, name);
    progress_count("dialogs requested", text);
    progress("dialog", text);
}

// A template given by address is named by its number when it came from a resource block, else 0.
void note_indirect(const char* caller, uint32_t template_id) {
    char text[128];
    std::snprintf(text, sizeof text, "%s #%u", caller, static_cast<unsigned>(template_id));
    progress_count("dialogs requested", text);
    progress("dialog", text);
}

// Converts the edges, not the width and height, so controls that touch in dialog units also touch
// in pixels. With x = 1 and cx = 1 the edges become 1 and 3, a width of 2, while converting cx
// alone would give 1.
RECT rect_of(int x, int y, int cx, int cy) {
    return {dialog_units_x(x), dialog_units_y(y), dialog_units_x(x + cx), dialog_units_y(y + cy)};
}

// A class registered under this name wins over the predefined control of the same name.
WNDPROC proc_for(const std::string& class_name) {
    if (WNDPROC registered = registered_class_proc(class_name)) return registered;
    return predefined_proc(class_name.c_str());
}

// The handle joins the dialog's child list before the create message goes out, so a control
// procedure can already find itself among its siblings.
HWND add_child(HWND dialog, Window* child) {
    HWND handle = static_cast<HWND>(handle_new(child));
    if (Window* d = window_of(dialog)) d->children.push_back(handle);
    if (child->window_proc) child->window_proc(handle, wm_create, 0, 0);
    return handle;
}

} // namespace

// Besides a bad template, null also means that a procedure run during building destroyed the
// dialog. The order matters: controls exist before the init message, the window is shown after it,
// and automatic commands are posted last.
HWND build_dialog(const void* bytes, std::size_t size, uint32_t template_id, HWND parent, DLGPROC procedure,
                  LPARAM init, const char* caller, const std::string& template_name) {
    if (!bytes) return nullptr;
    DialogTemplate t;
    std::string error;
    if (!read_dialog_template(static_cast<const uint8_t*>(bytes), size, &t, &error)) {
        std::fprintf(stderr, "port: %s: dialog template %s: %s (%zu bytes)\n", caller, template_name.c_str(),
                     error.c_str(), size);
        return nullptr;
    }
    if (std::getenv("TV2_NATIVE_MSG_LOG"))
        std::fprintf(stderr, "template %u: %d,%d %dx%d DLU, font %d \"%s\", style %x\n", template_id, t.x,
                     t.y, t.cx, t.cy, t.point_size, t.face_name.c_str(), t.style);

    auto* d = new Window;
    d->window_proc = dialog_manager_proc;
    d->dialog_proc = procedure;
    d->parent = parent;
    d->style = t.style;
    d->ex_style = t.ex_style;
    d->is_dialog = true;
    d->template_id = template_id;
    d->text = t.title;
    d->class_name = t.class_name.empty() ? "#32770" : t.class_name;
    d->rect = rect_of(t.x, t.y, t.cx, t.cy);
    HWND dialog = static_cast<HWND>(handle_new(d));
    // The dialog is listed before its controls are made, so code run by their create messages
    // already finds it there.
    dialog_windows().push_back(dialog);

    for (const DialogItem& item : t.items) {
        auto* c = new Window;
        c->class_name = item.class_name;
        c->text = item.title;
        c->style = item.style;
        c->ex_style = item.ex_style;
        c->control_id = static_cast<int32_t>(item.id);
        c->parent = dialog;
        c->visible = (item.style & ws_visible) != 0;
        c->enabled = (item.style & ws_disabled) == 0;
        c->rect = rect_of(item.x, item.y, item.cx, item.cy);
        c->window_proc = proc_for(c->class_name);
        // For every combo box style but the simple one (1), the template height covers the opened
        // list. The rectangle shrinks to the closed height plus 6 and the full height moves to
        // dropped_height. If closed_height were 16, a template height of 97 pixels would leave a
        // 22 pixel box and a dropped height of 97. A height no larger than the closed box leaves
        // dropped_height as it was.
        if (same_name(c->class_name, "ComboBox") && (c->style & 3u) != 1u) {
            const int32_t height = c->rect.bottom - c->rect.top;
            c->rect.bottom = c->rect.top + c->closed_height + 6;
            if (height > c->closed_height + 6) c->dropped_height = height;
        }
        add_child(dialog, c);
    }

    // The main menu is the dialog whose control 1006 reads "GUI:ExitGame".
    HWND toggle = nullptr;
    // The control procedures have run by now, so the pointer from before the loop is not reused.
    d = window_of(dialog);
    if (!d) return nullptr;
    Window* exit = nullptr;
    for (HWND h : d->children) {
        Window* c = window_of(h);
        if (c && c->control_id == exit_game_id) {
            exit = c;
            break;
        }
    }
    // The id alone is not enough, as another dialog may use the same number; the untranslated
    // caption settles it.
    const bool main_menu = exit && exit->text == "GUI:ExitGame";
    ToggleState& ts = toggle_state();
    // The toggle is a copy of the exit button with its own id and caption, added only when a label
    // is set. It is not part of the template, so the control count logged below leaves it out.
    if (main_menu && !ts.label.empty()) {
        auto* c = new Window;
        c->class_name = exit->class_name;
        c->window_proc = exit->window_proc;
        c->text = ts.label;
        c->style = exit->style;
        c->ex_style = exit->ex_style;
        c->control_id = game_toggle_id;
        c->parent = dialog;
        c->visible = exit->visible;
        c->enabled = true;
        c->rect = exit->rect;
        toggle = add_child(dialog, c);
        // dialog_manager_proc accepts toggle clicks only from the window stored here.
        ts.menu = dialog;
    }

    d = window_of(dialog);
    if (!d) return nullptr;
    char text[160];
    std::snprintf(text, sizeof text, "%s #%u: %d controls, %dx%d%s", caller, template_id,
                  static_cast<int>(t.item_count), static_cast<int>(d->rect.right - d->rect.left),
                  static_cast<int>(d->rect.bottom - d->rect.top), t.extended ? " (extended template)" : "");
    progress_count("dialogs created", text);

    // The procedure is called directly, not through dialog_manager_proc, and its return value is
    // ignored. The first child's handle goes in wparam, or 0 for a dialog without controls.
    if (procedure) {
        const WPARAM first = d->children.empty() ? 0 : reinterpret_cast<WPARAM>(d->children.front());
        procedure(dialog, wm_initdialog, first, init);
    }
    if (toggle && window_of(toggle)) {
        // Widens the label byte by byte. Where char is signed, 0xE9 would become 0xFFE9, and the
        // mask brings it back to 0x00E9. The buffer lives only to the end of this block, so the
        // caption has to be sent, not posted.
        std::vector<uint16_t> wide(ts.label.begin(), ts.label.end());
        for (uint16_t& unit : wide) unit &= 0xFF;
        wide.push_back(0);
        SendMessageA(toggle, caption_message, 0, reinterpret_cast<LPARAM>(wide.data()));
    }
    set_skip_startup_movies(false);
    d = window_of(dialog);
    if (!d) return nullptr;
    // Showing waits until the init message has been handled, so the procedure can fill the
    // controls first.
    if (d->style & ws_visible) ShowWindow(dialog, 5);
    d = window_of(dialog);
    if (!d) return nullptr;

    // A pending game exit is driven through the dialogs themselves: first the exit button of the
    // main menu, then OK in the question that follows. The question is recognised by both of its
    // ids together. The commands are posted, so they run from a message loop after the caller has
    // its handle.
    if (ts.game_exit_pending) {
        bool has_ok = false, has_text = false;
        for (HWND h : d->children) {
            Window* c = window_of(h);
            if (!c) continue;
            has_ok = has_ok || c->control_id == question_ok_id;
            has_text = has_text || c->control_id == question_text_id;
        }
        if (main_menu) {
            std::fprintf(stderr, "port: game exit: Exit Game in the main menu\n");
            post_message(dialog, WM_COMMAND, exit_game_id, 0);
        } else if (has_ok && has_text) {
            std::fprintf(stderr, "port: game exit: OK in the question\n");
            post_message(dialog, WM_COMMAND, question_ok_id, 0);
        }
    }
    // A command of 0 means that this template has nothing to resume.
    if (const unsigned command = resume_dialog_command(template_id)) {
        std::fprintf(stderr, "port: resume: dialog #%u, command 0x%x\n", template_id, command);
        post_message(dialog, WM_COMMAND, command, 0);
    }
    return dialog;
}

// Owns the dialog from here on: it is destroyed before the result is returned, whether it ended by
// EndDialog or by a quit message.
INT_PTR run_modal(HWND dialog) {
    Window* d = window_of(dialog);
    if (!d) return -1;
    if (!d->visible) ShowWindow(dialog, 5);
    for (;;) {
        d = window_of(dialog);
        // Checked before each message, so a dialog ended while handling the init message leaves
        // without dispatching anything.
        if (!d || d->ended) break;
        MSG message{};
        // The peek does not wait, so an empty queue sleeps for 1 ms to keep the loop from
        // spinning.
        if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            os::sleep_ns(1'000'000);
            continue;
        }
        // Quit is meant for the whole program, so it is posted again for the outer loop before
        // this one stops. The exit code is narrowed to 32 bits and sign-extended: 0xFFFFFFFF goes
        // on as -1.
        if (message.message == wm_quit) {
            const int code = static_cast<int32_t>(static_cast<uint32_t>(message.wParam));
            post_message(nullptr, wm_quit, static_cast<WPARAM>(static_cast<intptr_t>(code)), 0);
            break;
        }
        DispatchMessageA(&message);
    }
    d = window_of(dialog);
    if (!d) return -1;
    // Read before DestroyWindow, after which the Window can no longer be relied on.
    const INT_PTR result = static_cast<INT_PTR>(d->dialog_result);
    DestroyWindow(dialog);
    return result;
}

// A non-zero result from the dialog procedure is final; zero means not handled and lets
// text_messages try.
LRESULT CALLBACK dialog_manager_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    Window* w = window_of(window);
    if (!w) return 0;
    ToggleState& ts = toggle_state();
    if (message == WM_COMMAND && (wparam & 0xFFFF) == static_cast<WPARAM>(game_toggle_id) &&
        window == ts.menu && live_toggle_menu()) {
        // The high word is the notification code; only 0, a click, counts, and the others are
        // swallowed.
        if ((wparam >> 16) != 0) return 0;
        if (!ts.clicked || ts.game_exit_pending) return 0;
        std::fprintf(stderr, "port: game toggle clicked\n");
        // The callback is cleared before it runs, so it fires once even if it leads to another
        // click on the toggle.
        ToggleCallback callback = ts.clicked;
        ts.clicked = nullptr;
        callback();
        return 0;
    }
    if (w->dialog_proc) {
        if (const INT_PTR result = w->dialog_proc(window, message, wparam, lparam)) return result;
        w = window_of(window);
        if (!w) return 0;
    }
    bool handled = false;
    const LRESULT result = text_messages(w, message, wparam, lparam, &handled);
    return handled ? result : 0;
}

} // namespace tv2port

using namespace tv2port;

namespace {

const void* template_by_name(LPCSTR name, DWORD* size) {
    return original_resource(reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(dialog_type)), name, size);
}

// Yields 0 for a template named by a string, which has no number.
uint32_t id_of_name(LPCSTR name) {
    const auto bits = reinterpret_cast<uintptr_t>(name);
    return bits < 0x10000 ? static_cast<uint32_t>(bits) : 0;
}

std::size_t indirect_bound(const void* bytes) {
    const DWORD known = resource_block_size(bytes);
    return known ? known : caller_template_bound;
}

// The request is noted before the lookup, so dialogs without a template are counted too.
HWND create_by_name(const char* caller, LPCSTR name, HWND parent, DLGPROC procedure, LPARAM init) {
    note_dialog(caller, name);
    DWORD size = 0;
    const void* bytes = template_by_name(name, &size);
    if (!bytes) {
        char report[96];
        std::snprintf(report, sizeof report, "%s (no template: game.exe not supported or id missing)",
                      caller);
        unimplemented(report);
        return nullptr;
    }
    return build_dialog(bytes, size, id_of_name(name), parent, procedure, init, caller, name_text(name));
}

uint32_t indirect_template_id(const void* bytes) {
    // A template fetched by its number (the dialog stack's way) keeps it in the logs.
    if (unsigned const number = resource_block_number(bytes)) return number;
    if (!resume_pending()) return 0;
    // With no recorded number, the template is identified by address: it matches if looking up one
    // of these ids gives the same pointer. This is tried only while a resume is pending.
    for (unsigned id : {226u, 256u}) {
        if (bytes == template_by_name(reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(id)), nullptr))
            return id;
    }
    return 0;
}

Window* dialog_child(HWND dialog, int id, HWND* handle = nullptr) {
    HWND child = GetDlgItem(dialog, id);
    if (handle) *handle = child;
    return window_of(child);
}

} // namespace

extern "C" {

HWND WINAPI CreateDialogParamA(HINSTANCE, LPCSTR name, HWND parent, DLGPROC procedure, LPARAM init) {
    return create_by_name("CreateDialogParamA", name, parent, procedure, init);
}

HWND WINAPI CreateDialogIndirectParamA(HINSTANCE, LPCDLGTEMPLATEA dialog_template, HWND parent,
                                       DLGPROC procedure, LPARAM init) {
    const uint32_t template_id = indirect_template_id(dialog_template);
    note_indirect("CreateDialogIndirectParamA", template_id);
    return build_dialog(dialog_template, indirect_bound(dialog_template), template_id, parent, procedure,
                        init, "CreateDialogIndirectParamA", "at a pointer");
}

INT_PTR WINAPI DialogBoxParamA(HINSTANCE, LPCSTR name, HWND parent, DLGPROC procedure, LPARAM init) {
    HWND dialog = create_by_name("DialogBoxParamA", name, parent, procedure, init);
    return dialog ? run_modal(dialog) : -1;
}

INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE, LPCDLGTEMPLATEA dialog_template, HWND parent,
                                       DLGPROC procedure, LPARAM init) {
    note_indirect("DialogBoxIndirectParamA", resource_block_number(dialog_template));
    HWND dialog = build_dialog(dialog_template, indirect_bound(dialog_template), 0, parent, procedure, init,
                               "DialogBoxIndirectParamA", "at a pointer");
    return dialog ? run_modal(dialog) : -1;
}

// Only marks the dialog. The window and its result stay in place until run_modal sees the flag, so
// a procedure can call this and still finish its message.
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
    Window* d = window_of(dialog);
    if (!d || !d->is_dialog) return FALSE;
    d->ended = true;
    d->dialog_result = result;
    d->visible = false;
    return TRUE;
}

// Searches direct children in creation order, so the first one wins when ids repeat.
HWND WINAPI GetDlgItem(HWND dialog, int id) {
    Window* d = window_of(dialog);
    if (!d) return nullptr;
    for (HWND child : d->children) {
        Window* c = window_of(child);
        if (c && c->control_id == id) return child;
    }
    return nullptr;
}

LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam) {
    return SendMessageA(GetDlgItem(dialog, id), message, wparam, lparam);
}

BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    Window* c = dialog_child(dialog, id);
    if (!c) return FALSE;
    c->text = text ? text : "";
    // Dropped so that an earlier wide caption cannot disagree with the new text.
    c->wide_text.clear();
    return TRUE;
}

BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check) {
    Window* c = dialog_child(dialog, id);
    if (!c) return FALSE;
    // Stores only checked or unchecked: a value of 2 becomes 1.
    c->check_state = check != 0;
    return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND dialog, int id) {
    Window* c = dialog_child(dialog, id);
    return c ? c->check_state : 0;
}

// Walks the children in a circle from the given control. With three children, next after index 2
// is (2 + 1) % 3 = 0, and previous before index 0 is (0 + 3 - 1) % 3 = 2. The last step returns to
// the control itself, so a lone tab stop yields itself.
HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    Window* d = window_of(dialog);
    if (!d || d->children.empty()) return nullptr;
    const std::size_t n = d->children.size();
    std::size_t p = n;
    for (std::size_t i = 0; i < n; ++i)
        if (d->children[i] == control) p = i;
    for (std::size_t j = 1; j <= n; ++j) {
        std::size_t at;
        // The control is not a child, so the search starts at the first child, or at the last one
        // when going backwards.
        if (p == n)
            at = previous ? n - j : j - 1;
        else
            at = previous ? (p + n - j) % n : (p + j) % n;
        HWND candidate = d->children[at];
        Window* c = window_of(candidate);
        if (c && c->visible && c->enabled && (c->style & WS_TABSTOP)) return candidate;
    }
    return nullptr;
}

BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM lparam) {
    Window* p = window_of(parent);
    if (!p || !callback) return FALSE;
    // Iterates over a copy, because the callback may create or destroy children; handles that died
    // meanwhile are skipped. A callback returning false stops the walk, yet the result is still
    // TRUE.
    const std::vector<HWND> children = p->children;
    for (HWND child : children) {
        if (!window_of(child)) continue;
        if (!callback(child, lparam)) break;
    }
    return TRUE;
}

} // extern "C"
