# The dialog stack, the scaling of dialogs, control rectangles and the font cache.
list(APPEND TEST_SOURCES windlg_test.cpp)
# The message box over the demo's templates, answered through the window emulation's input.
list(APPEND TEST_SOURCES msgbox_test.cpp)
# The lobby's owner-drawn message box over the demo's templates, answered the same way.
list(APPEND TEST_SOURCES odmsgbox_test.cpp)
# The territory campaign's faction dialog run as a controlled dialog and cancelled by a click.
list(APPEND TEST_SOURCES faction_run_test.cpp)
# Input-method entry over a fake context.
list(APPEND TEST_SOURCES ime_test.cpp)
# The message box and the keyboard dialog in a real window, answered by the harness's input script.
list(APPEND TEST_SOURCES dialog_window_test.cpp)
