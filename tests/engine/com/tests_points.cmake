list(APPEND TEST_SOURCES cpoint_test.cpp)
list(APPEND TEST_SOURCES com_ids_test.cpp)
list(APPEND TEST_ONCE_SOURCES com_ids_test.cpp cpoint_test.cpp)
