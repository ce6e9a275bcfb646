# The start-up picture in the real program's window under Xvfb.
list(APPEND TEST_SOURCES loading_picture_test.cpp)
