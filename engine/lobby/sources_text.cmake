# The lobby's message lines, chat line and lists. Compiled alone: suites wrap the printer at the link.
list(APPEND AREA_SOURCES lobbytext.cpp)
set_source_files_properties(lobbytext.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
