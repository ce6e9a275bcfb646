# The house record: construction, look-ups, COM faces, save form and CRC.
list(APPEND TEST_SOURCES house_test.cpp)
