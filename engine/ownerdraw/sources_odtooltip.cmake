# The one tooltip box over the screen; an object of its own like the window files.
list(APPEND AREA_SOURCES odtooltip.cpp)
set_source_files_properties(odtooltip.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
