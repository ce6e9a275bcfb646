# The INI's readers and writers of land types, foundation sizes and colour schemes.
list(APPEND AREA_SOURCES hxini_ground.cpp)
# Compiled alone: it reaches into later areas, which a program of the earlier ones alone must not
# need through its batch.
set_source_files_properties(hxini_ground.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
