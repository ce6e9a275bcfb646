# AI trigger types: their lines and sections, conditions, reach, weights, checksum and saves.
list(APPEND TEST_SOURCES aitrig_test.cpp)
