list(APPEND TEST_SOURCES vnsvoice_test.cpp vnsterr_test.cpp)
