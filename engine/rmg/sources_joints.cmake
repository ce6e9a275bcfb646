# The joints between regions: low bridges, and ramps with their builders.
list(APPEND AREA_SOURCES bridge.cpp ramp.cpp rampbuild.cpp)
