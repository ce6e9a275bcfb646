# The ion ripple: its images, its strike and jolt, and its drawing; the chrono screen swirl.
list(APPEND AREA_SOURCES ionblast.cpp chrono.cpp)
