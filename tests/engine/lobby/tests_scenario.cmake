# The map dialog, driven as the player drives it.
list(APPEND TEST_SOURCES scenario_dialog_test.cpp)
# The network lobbies paint the map's picture over their back.
list(APPEND TEST_SOURCES lobby_paint_test.cpp)
# The lobby dialogs take no second join, start or choice by accident.
list(APPEND TEST_SOURCES lobby_dialogs_test.cpp)
