list(APPEND AREA_SOURCES bitfont.cpp bittext.cpp textprint.cpp)
