list(APPEND TEST_SOURCES registry_test.cpp)
list(APPEND TEST_EXTRA_LABELS tsan)
list(APPEND TEST_ONCE_SOURCES registry_test.cpp)
