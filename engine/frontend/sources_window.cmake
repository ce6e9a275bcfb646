# The main window and its procedure, the message pump, the dialog stack and placement, the
# message box and input-method entry.
list(APPEND AREA_SOURCES winstub.cpp msgloop.cpp windlg.cpp msgbox.cpp ime.cpp)
