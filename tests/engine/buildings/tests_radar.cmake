# The building's first sight, radar dots and visibility, cell marks and granted super weapons.
list(APPEND TEST_SOURCES building_radar_test.cpp)
