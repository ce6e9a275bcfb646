# The shared global lists and the notes of stand-ins.
list(APPEND AREA_SOURCES globals.cpp standin.cpp)
# Compiled alone: it reaches into later areas, which a program of the earlier ones alone must not
# need through its batch.
set_source_files_properties(globals.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
