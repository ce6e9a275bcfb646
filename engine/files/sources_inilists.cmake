# The INI's readers and writers of country, side, building type and sound names.
list(APPEND AREA_SOURCES hxini_lists.cpp)
# Compiled alone: it reaches into later areas, which a program of the earlier ones alone must not
# need through its batch.
set_source_files_properties(hxini_lists.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
