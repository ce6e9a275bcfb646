# The radar: its image, queues, tracking and view box, and its events.
list(APPEND AREA_SOURCES radar.cpp revent.cpp)
