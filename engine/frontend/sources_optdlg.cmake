# The options screen, the network options, the screen-mode switch, the enhancements page and the
# in-game controls and sound dialogs.
list(APPEND AREA_SOURCES optdlg.cpp enhdlg.cpp gamectrl.cpp)
# Compiled alone: suites put fakes behind the display modes, the network cards and the
# enhancement rows at the link, which sees only the calls from other objects.
set_source_files_properties(optdlg.cpp enhdlg.cpp gamectrl.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
