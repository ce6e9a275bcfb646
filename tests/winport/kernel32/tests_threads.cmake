list(APPEND TEST_SOURCES sync_test.cpp thread_test.cpp)
list(APPEND TEST_EXTRA_LABELS tsan)
list(APPEND TEST_ONCE_SOURCES sync_test.cpp thread_test.cpp)
