# The lobby's message box. Compiled alone: suites wrap it (and the box it opens) at the link.
list(APPEND AREA_SOURCES lobbybox.cpp)
set_source_files_properties(lobbybox.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
