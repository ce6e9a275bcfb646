# The [MultiPlayer] family of the settings file, the lobby set-ups and the session's summary.
list(APPEND TEST_SOURCES settings_test.cpp)
# The colour and side choices and the lobby's seats.
list(APPEND TEST_SOURCES choices_test.cpp)
# The multiplayer map list from a generated game folder.
list(APPEND TEST_SOURCES maplist_test.cpp)
# The players' ports and connections, the loading progress, the clans and the machine's id.
list(APPEND TEST_SOURCES ports_test.cpp)
