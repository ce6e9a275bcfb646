# Voxel animation types.
list(APPEND AREA_SOURCES vanimtype.cpp)
