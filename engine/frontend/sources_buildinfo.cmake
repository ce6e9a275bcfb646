# The build identification texts.
list(APPEND AREA_SOURCES buildinfo.cpp)
