# Voxel animation types.
list(APPEND AREA_SOURCES vanimtype.cpp)
list(APPEND AREA_SOURCES vanim.cpp)
# Compiled alone: it reaches into later areas, which a program of the earlier ones alone must not
# need through its batch.
set_source_files_properties(vanim.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# Compiled alone: it reaches into later areas, which a program of the earlier ones alone must not
# need through its batch.
set_source_files_properties(vanimtype.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
