# Light spots, laser beams, line trails and the searchlights' sweep and drawing.
list(APPEND AREA_SOURCES spotlight.cpp laserdraw.cpp linetrail.cpp buildinglight.cpp)
# Compiled alone: its file-local helpers share names with others of the folder.
set_source_files_properties(buildinglight.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
