# The enhancement settings, the options session and the layout state shared with the host.
list(APPEND AREA_SOURCES enhancements.cpp)
