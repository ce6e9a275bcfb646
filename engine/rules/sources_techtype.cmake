# The techno types: the record every vehicle, infantry, aircraft and building type shares.
list(APPEND AREA_SOURCES techtype.cpp)
# Compiled alone: its file-local helpers share names with others of the folder.
set_source_files_properties(techtype.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
