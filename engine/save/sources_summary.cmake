# The summary of a save file and its reading for the load list. Objects of their own, so that a
# program of the summary alone does not pull in the saved game's objects.
list(APPEND AREA_SOURCES saveversioninfo.cpp saveload.cpp)
set_source_files_properties(saveversioninfo.cpp saveload.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
