# The map dialog, driven as the player drives it.
list(APPEND TEST_SOURCES scenario_dialog_test.cpp)
