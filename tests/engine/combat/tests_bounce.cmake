# Thrown objects: their throw, bounces, cliff faces and rest.
list(APPEND TEST_SOURCES bounce_test.cpp)
