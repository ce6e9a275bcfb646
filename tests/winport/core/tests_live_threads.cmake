list(APPEND TEST_SOURCES live_threads_test.cpp)
list(APPEND TEST_EXTRA_LABELS tsan)
