list(APPEND TEST_SOURCES vnsvoice_test.cpp)
