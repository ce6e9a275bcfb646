list(APPEND AREA_SOURCES gdi.cpp)
