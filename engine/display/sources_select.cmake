# What the last frame drew: picking, the band and its selection, and the scroll layer's drag.
list(APPEND AREA_SOURCES scroll.cpp tactical_select.cpp)
