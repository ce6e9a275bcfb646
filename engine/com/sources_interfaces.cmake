list(APPEND AREA_SOURCES com.cpp cpoint.cpp)
