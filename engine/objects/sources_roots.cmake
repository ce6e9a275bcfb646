# The object roots: identities, type names, map objects, listener lists and deferred deletion.
list(APPEND AREA_SOURCES abstract.cpp abstype.cpp object.cpp tracker.cpp)
# Compiled alone: its file-local helpers share names with others of the folder.
set_source_files_properties(tracker.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
