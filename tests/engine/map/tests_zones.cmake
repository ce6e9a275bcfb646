# Movement zones, subzones, zone connections, the bridge cells and the threat regions.
list(APPEND TEST_SOURCES zones_test.cpp connections_test.cpp bridge_damage_test.cpp low_bridge_test.cpp
     bridge_map_test.cpp)
