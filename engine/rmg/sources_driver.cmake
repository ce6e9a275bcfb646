# The generation's driver and its first step.
list(APPEND AREA_SOURCES mapgen_driver.cpp mapgen_init.cpp)
list(APPEND AREA_SOURCES region.cpp)
list(APPEND AREA_SOURCES tiles.cpp)
