# Voxel animation types.
list(APPEND AREA_SOURCES vanimtype.cpp)
list(APPEND AREA_SOURCES vanim.cpp)
