# What the last frame drew: picking, the band and its selection.
list(APPEND AREA_SOURCES tactical_select.cpp)
