# The loading screen's progress bars and the picture under them.
list(APPEND TEST_SOURCES loadscreen_test.cpp loadscreen_window_test.cpp)
# Its window program is made in CMakeLists.txt, once the suite is there to be told of it.
