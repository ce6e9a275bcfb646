# The lobby's join protocol, its game and user lists, and the options string with its traffic.
list(APPEND AREA_SOURCES netdlg.cpp netgameopt.cpp)
# The lobby's loop and dialogs. Compiled alone: suites wrap the options' calls into it at the link.
list(APPEND AREA_SOURCES netdlg2.cpp)
set_source_files_properties(netdlg2.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
