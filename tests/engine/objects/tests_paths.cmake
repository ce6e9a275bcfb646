# Packed targets, waypoint paths and the missions' names and records.
list(APPEND TEST_SOURCES target_test.cpp waypoint_test.cpp mission_test.cpp)
# The probe program of the object roots.
list(APPEND TEST_SOURCES probe_test.cpp)
