# The saved effect objects: kinds, lists, checksums, letting go, and their records whole and cut.
list(APPEND TEST_SOURCES effect_records_test.cpp)
