# The house's counts of what it owns and has on the map, and what it may build.
list(APPEND AREA_SOURCES house_counts.cpp)
