list(APPEND TEST_SOURCES mixer_test.cpp)
list(APPEND TEST_EXTRA_LABELS tsan)
