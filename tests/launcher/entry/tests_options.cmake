list(APPEND TEST_SOURCES run_options_test.cpp)
