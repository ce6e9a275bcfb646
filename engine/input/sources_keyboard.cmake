# The keyboard and mouse event queue.
list(APPEND AREA_SOURCES keyboard.cpp)
