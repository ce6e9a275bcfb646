list(APPEND AREA_SOURCES zbuffer.cpp _alpha.cpp staticbuffer.cpp)
