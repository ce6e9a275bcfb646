# The event record and the frame's event lists, CRC, recording and playback.
list(APPEND AREA_SOURCES event.cpp queue.cpp)
