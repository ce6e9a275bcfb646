# The power bar and the build sidebar's frame.
list(APPEND AREA_SOURCES power.cpp sidebar.cpp)
