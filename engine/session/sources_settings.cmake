# The [MultiPlayer] family of the settings file and the session's summary.
list(APPEND AREA_SOURCES settings.cpp)
# The colour and side choices, the seats and the host; compiled alone, as suites wrap the host test
# at the link.
list(APPEND AREA_SOURCES choices.cpp)
set_source_files_properties(choices.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# The multiplayer map list, the ports and connections, the loading progress and the clans; compiled
# alone, as suites wrap the host test and the manager's calls at the link.
list(APPEND AREA_SOURCES maplist.cpp ports.cpp progress.cpp)
set_source_files_properties(maplist.cpp ports.cpp progress.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
