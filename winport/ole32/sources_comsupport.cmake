list(APPEND AREA_SOURCES comsupport.cpp)
