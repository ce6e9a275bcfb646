# The load, save and delete dialogs, and the in-game options and leave dialogs.
list(APPEND AREA_SOURCES savedlg.cpp ingopts.cpp)
# Each names its dialogs' controls in a file scope of its own.
set_source_files_properties(savedlg.cpp ingopts.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
