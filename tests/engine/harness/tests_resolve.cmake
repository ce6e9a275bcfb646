# Named script points.
list(APPEND TEST_SOURCES resolve_test.cpp)
