# The typed stream functions in both layouts.
list(APPEND TEST_SOURCES layout32_test.cpp)
