list(APPEND TEST_SOURCES zbuffer_test.cpp staticbuffer_test.cpp png_test.cpp)
list(APPEND TEST_ONCE_SOURCES png_test.cpp)
