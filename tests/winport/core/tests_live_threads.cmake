list(APPEND TEST_SOURCES live_threads_test.cpp)
list(APPEND TEST_EXTRA_LABELS tsan)
list(APPEND TEST_ONCE_SOURCES live_threads_test.cpp)
