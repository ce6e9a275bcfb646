# The radar image, its queues and tracking, and its events.
list(APPEND TEST_SOURCES radar_test.cpp revent_test.cpp radar_panel_test.cpp)
