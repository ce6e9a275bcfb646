list(APPEND AREA_SOURCES message.cpp)
