list(APPEND TEST_SOURCES fastmath_test.cpp types_test.cpp matrix_test.cpp facing_test.cpp timer_test.cpp)
