# Plans: shared nodes, their edges, loops, the rebuild queue and the resets, on a small flat map.
list(APPEND TEST_SOURCES planning_test.cpp)
