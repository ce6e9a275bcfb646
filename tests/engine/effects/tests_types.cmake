# Animation types: their keys, images, CRC and saved record.
list(APPEND TEST_SOURCES animtype_test.cpp)
