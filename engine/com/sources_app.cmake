list(APPEND AREA_SOURCES app.cpp)
