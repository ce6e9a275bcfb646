# The player's settings as the logic reads them.
list(APPEND AREA_SOURCES options.cpp)
list(APPEND AREA_SOURCES hotkeydlg.cpp)
