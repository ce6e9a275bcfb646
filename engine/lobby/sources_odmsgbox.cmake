# The owner-drawn message box. Compiled alone: suites wrap it at the link.
list(APPEND AREA_SOURCES odmsgbox.cpp)
set_source_files_properties(odmsgbox.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
