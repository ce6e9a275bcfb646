# The main window and its procedure, the message pump and the dialog placement.
list(APPEND AREA_SOURCES winstub.cpp msgloop.cpp windlg.cpp)
