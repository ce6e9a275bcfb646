list(APPEND TEST_SOURCES demo_readers_test.cpp demo_registry_test.cpp)
list(APPEND TEST_ONCE_SOURCES demo_registry_test.cpp)
