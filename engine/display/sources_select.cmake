# What the last frame drew: picking, the band and its selection, and the scroll layer's drag.
list(APPEND AREA_SOURCES scroll.cpp tactical_select.cpp)
# The map's mouse at the display layer: the hover cursor, the band, placement, clicks and modes.
list(APPEND AREA_SOURCES display_mouse.cpp tactical_marks.cpp)
# Compiled alone: suites wrap its routines at the link, which sees only the calls from other objects.
set_source_files_properties(scroll.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
