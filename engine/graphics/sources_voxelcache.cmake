# The voxel drawing's shared frame buffer.
list(APPEND AREA_SOURCES _voxel.cpp)
