# Building types: their keys, art, foundations, placement, costs, saved record and CRC.
list(APPEND TEST_SOURCES builtype_read_test.cpp)
list(APPEND TEST_SOURCES builtype_art_test.cpp)
list(APPEND TEST_SOURCES builtype_place_test.cpp)
list(APPEND TEST_SOURCES builtype_save_test.cpp)
list(APPEND TEST_SOURCES beacon_test.cpp)
# The building's frame: power, switches, states, cash, repairs and animation slots.
list(APPEND TEST_SOURCES building_tick_test.cpp)
