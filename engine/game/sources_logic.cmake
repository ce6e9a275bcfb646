# The logic layer.
list(APPEND AREA_SOURCES logic.cpp)
# Compiled alone: suites wrap its routines at the link, which sees only the calls from other objects.
set_source_files_properties(logic.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
