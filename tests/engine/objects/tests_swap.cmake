# The lists after edition swaps, through a program of the suite's own (CMakeLists.txt).
list(APPEND TEST_SOURCES swap_test.cpp)
