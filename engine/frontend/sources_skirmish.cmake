# The set-up dialogs' player rows and the skirmish set-up dialog, the chosen map's identity, and
# the stand-ins of the map choice and lobby helpers it reaches.
list(APPEND AREA_SOURCES gdlgsupp.cpp skirmish.cpp skirmish_stand_ins.cpp scenario_info.cpp)
# Each names its controls in a file scope of its own; the stand-ins are wrapped by suites.
set_source_files_properties(gdlgsupp.cpp skirmish.cpp skirmish_stand_ins.cpp scenario_info.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
