# The radio talk of buildings with the units that dock, enter or unload.
list(APPEND TEST_SOURCES building_radio_test.cpp)
