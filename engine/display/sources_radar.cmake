# The radar: its image, queues, tracking and view box.
list(APPEND AREA_SOURCES radar.cpp)
