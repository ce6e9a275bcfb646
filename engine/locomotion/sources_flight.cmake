# The fly, rocket and jumpjet locomotors: aircraft, guided missiles and jumpjets in the air.
list(APPEND AREA_SOURCES fly.cpp rocket.cpp jumpjet.cpp)
# Compiled alone: its file-local helpers share names with others of the folder.
set_source_files_properties(rocket.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# Compiled alone: its file-local helpers share names with others of the folder.
set_source_files_properties(jumpjet.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
