# Building types: their keys, art, foundations, placement, costs, saved record and CRC.
list(APPEND TEST_SOURCES builtype_read_test.cpp)
list(APPEND TEST_SOURCES builtype_art_test.cpp)
list(APPEND TEST_SOURCES builtype_place_test.cpp)
list(APPEND TEST_SOURCES builtype_save_test.cpp)
list(APPEND TEST_SOURCES beacon_test.cpp)
# The building's frame: power, switches, states, cash, repairs and animation slots.
list(APPEND TEST_SOURCES building_tick_test.cpp)
# Buildings on the map: their [Structures] lines, checksum and upgrades.
list(APPEND TEST_SOURCES building_lines_test.cpp building_base_test.cpp)
# The building's drawing: frames, layers, the information tip and range circles.
list(APPEND TEST_SOURCES building_draw_test.cpp)
# Factories, exits, the house's production orders and their events.
list(APPEND TEST_SOURCES building_factory_test.cpp)
# Buildings entering and leaving the map, their opening and their selling.
list(APPEND TEST_SOURCES building_map_test.cpp)
# Fighting: fire permission, aim, muzzles, delayed and prism shots, the attack mission, the pointer.
list(APPEND TEST_SOURCES building_combat_test.cpp)
# Buildings hit and destroyed: ignored hits, fires, survivors, docked units and the wreck.
list(APPEND TEST_SOURCES building_damage_test.cpp)
# Laser fences and firestorm walls; stealth, cloak fields, sensors and psychic detectors.
list(APPEND TEST_SOURCES building_fence_test.cpp building_sensors_test.cpp)
# Every event code executed: the player's orders, the house's and the session's rows, bad records.
list(APPEND TEST_SOURCES building_events_test.cpp)
