# The radio talk of buildings with the units that dock, enter or unload.
list(APPEND TEST_SOURCES building_radio_test.cpp)
# The service missions of yards, hospitals, armouries, repair depots and reload pads.
list(APPEND TEST_SOURCES building_service_test.cpp)
