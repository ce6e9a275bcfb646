# The tunnel, drop-pod and teleport locomotors: units that travel below the ground, fall from the
# sky or jump out of sight.
list(APPEND AREA_SOURCES tunnel.cpp droppod.cpp teleport.cpp)
# Compiled alone: its file-local helpers share names with others of the folder.
set_source_files_properties(tunnel.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# Compiled alone: its file-local helpers share names with others of the folder.
set_source_files_properties(teleport.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
