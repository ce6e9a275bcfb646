# The swizzle manager of loads.
list(APPEND TEST_SOURCES swizzle_test.cpp)
list(APPEND TEST_ONCE_SOURCES swizzle_test.cpp)
