# A harvester's gathering step and the worth of its hold.
list(APPEND TEST_SOURCES unit_harvest_test.cpp unit_harvest_mission_test.cpp)
