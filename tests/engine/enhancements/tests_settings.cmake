# The enhancement rows, the override, the store, the options session and the layout state.
list(APPEND TEST_SOURCES enhancements_test.cpp)
