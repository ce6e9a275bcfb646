list(APPEND TEST_SOURCES class_registry_test.cpp strings_test.cpp)
list(APPEND TEST_EXTRA_LABELS tsan)
list(APPEND TEST_ONCE_SOURCES class_registry_test.cpp strings_test.cpp)
