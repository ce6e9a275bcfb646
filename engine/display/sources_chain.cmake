# The chain's root, the presentation and the map zoom's view rectangle.
list(APPEND AREA_SOURCES gscreen.cpp viewhooks.cpp)
