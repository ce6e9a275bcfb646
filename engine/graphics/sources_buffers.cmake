list(APPEND AREA_SOURCES zbuffer.cpp staticbuffer.cpp)
