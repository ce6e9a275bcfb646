# The HD vehicles: layers, voxel passes, blits, copies and the overlay.
list(APPEND AREA_SOURCES hd_vehicles.cpp)
# Its file-scope state keeps the short names the rest of the area uses too.
set_source_files_properties(hd_vehicles.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
