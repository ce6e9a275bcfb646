list(APPEND TEST_SOURCES registry_test.cpp)
list(APPEND TEST_EXTRA_LABELS tsan)
