# The INI's readers and writers of movie, theme and combat type names.
list(APPEND AREA_SOURCES hxini_names.cpp)
# Compiled alone: it reaches into later areas, which a program of the earlier ones alone must not
# need through its batch.
set_source_files_properties(hxini_names.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
