# The audio library's records, its clock and WAV header reader, and the buffered streams.
list(APPEND AREA_SOURCES audlib.cpp audtimer.cpp audwave.cpp stream.cpp)
