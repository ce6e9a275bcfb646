list(APPEND AREA_SOURCES clocks.cpp calendar.cpp)
