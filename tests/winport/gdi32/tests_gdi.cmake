list(APPEND TEST_SOURCES gdi_test.cpp)
