// Dialogs from templates: the builder behind the dialog functions, the modal loop and the window
// procedure of every dialog.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "winuser.h"

namespace tv2port {

// Builds a dialog from `size` bytes of template; null for a null or malformed template (one log
// line names it). `caller` and `template_name` serve the log and progress texts.
HWND build_dialog(const void* bytes, std::size_t size, uint32_t template_id, HWND parent, DLGPROC procedure,
                  LPARAM init, const char* caller, const std::string& template_name);

// Shows the dialog and dispatches messages until it ends; its result, or -1 when it stopped being
// a window.
INT_PTR run_modal(HWND dialog);

LRESULT CALLBACK dialog_manager_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

} // namespace tv2port
