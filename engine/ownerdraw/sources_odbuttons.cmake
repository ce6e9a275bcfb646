# The button family's procedures; an object of its own like the window files.
list(APPEND AREA_SOURCES odbuttons.cpp)
set_source_files_properties(odbuttons.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# The entry fields' procedures, likewise.
list(APPEND AREA_SOURCES odedit.cpp)
set_source_files_properties(odedit.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# The static's procedure, likewise.
list(APPEND AREA_SOURCES odstatic.cpp)
set_source_files_properties(odstatic.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# The slider's and the progress bar's procedures, likewise.
list(APPEND AREA_SOURCES odtrack.cpp)
set_source_files_properties(odtrack.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# The hotkey field's procedure, likewise.
list(APPEND AREA_SOURCES odhotkey.cpp)
set_source_files_properties(odhotkey.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
