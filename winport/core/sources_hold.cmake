list(APPEND AREA_SOURCES host.cpp hold.cpp)
