# The radar image, its queues and tracking.
list(APPEND TEST_SOURCES radar_test.cpp)
