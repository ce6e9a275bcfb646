list(APPEND TEST_SOURCES gdi_test.cpp)
list(APPEND TEST_ONCE_SOURCES gdi_test.cpp)
