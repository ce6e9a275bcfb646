# The ion ripple: its images, its strike and jolt, and its drawing.
list(APPEND AREA_SOURCES ionblast.cpp)
