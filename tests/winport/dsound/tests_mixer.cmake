list(APPEND TEST_SOURCES mixer_test.cpp)
list(APPEND TEST_EXTRA_LABELS tsan)
list(APPEND TEST_ONCE_SOURCES mixer_test.cpp)
