# Vehicle types: reading, answers, vehicles made and placed, CRC and the saved record.
list(APPEND TEST_SOURCES unittype_test.cpp)
