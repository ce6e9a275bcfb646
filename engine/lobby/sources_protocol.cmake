# The lobby's join protocol, its game and user lists, and the options string with its traffic.
list(APPEND AREA_SOURCES netdlg.cpp netgameopt.cpp)
