# The modern mouse controls on the map.
list(APPEND AREA_SOURCES modern_controls.cpp)
set_source_files_properties(modern_controls.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
