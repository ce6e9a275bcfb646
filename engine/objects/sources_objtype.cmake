# Object types: rules and art keys, shape images, voxel models and theater naming.
list(APPEND AREA_SOURCES objtype.cpp)
