# The generation's driver and its first step.
list(APPEND AREA_SOURCES mapgen_driver.cpp mapgen_init.cpp)
list(APPEND AREA_SOURCES region.cpp)
# The region passes: flooding, terraces, borders, the connection plan and the cliff shaping.
list(APPEND AREA_SOURCES regions.cpp split.cpp borders.cpp connect.cpp cliffs.cpp)
list(APPEND AREA_SOURCES tiles.cpp)
# Land seeding and spreading, and the water and shore tile passes.
list(APPEND AREA_SOURCES landseed.cpp landspread.cpp watertiles.cpp)
