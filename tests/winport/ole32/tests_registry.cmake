list(APPEND TEST_SOURCES class_registry_test.cpp strings_test.cpp)
list(APPEND TEST_EXTRA_LABELS tsan)
