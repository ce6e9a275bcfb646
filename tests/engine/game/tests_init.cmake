# The start-up's pieces and the whole start-up on the demo data.
list(APPEND TEST_SOURCES init_test.cpp)
