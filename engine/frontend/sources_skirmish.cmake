# The set-up dialogs' player rows, the skirmish set-up dialog and the chosen map's identity.
list(APPEND AREA_SOURCES gdlgsupp.cpp skirmish.cpp scenario_info.cpp)
# Each names its controls in a file scope of its own.
set_source_files_properties(gdlgsupp.cpp skirmish.cpp scenario_info.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
