# The map probe on whole maps of the demo data.
list(APPEND TEST_SOURCES map_probe_test.cpp)
