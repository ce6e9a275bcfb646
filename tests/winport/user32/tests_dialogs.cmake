list(APPEND TEST_SOURCES dialogs_test.cpp)
