# The inland maps' water: rivers, lakes, waterfalls and the region ring operations they use.
list(APPEND AREA_SOURCES water.cpp river.cpp lake.cpp waterfall.cpp regionops.cpp)
