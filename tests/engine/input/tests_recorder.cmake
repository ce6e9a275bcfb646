# Input recording and playback.
list(APPEND TEST_SOURCES recorder_test.cpp)
