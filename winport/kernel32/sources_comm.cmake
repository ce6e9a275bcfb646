list(APPEND AREA_SOURCES comm.cpp)
