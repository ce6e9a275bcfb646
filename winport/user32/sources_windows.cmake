list(APPEND AREA_SOURCES window.cpp)
