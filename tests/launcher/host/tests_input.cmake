# The input side of the host: the gesture recogniser, the touch controls, the event pump and the
# app's life.
list(APPEND TEST_SOURCES touch_test.cpp input_test.cpp toolbar_test.cpp script_test.cpp)
list(APPEND TEST_ONCE_SOURCES touch_test.cpp toolbar_test.cpp)
