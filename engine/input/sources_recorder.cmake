# Input recording and playback through the message pump.
list(APPEND AREA_SOURCES recorder.cpp)
