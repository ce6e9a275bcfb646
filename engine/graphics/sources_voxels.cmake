list(APPEND AREA_SOURCES voxel.cpp motlib.cpp voxmat.cpp voxraster.cpp voxdrsys.cpp)
