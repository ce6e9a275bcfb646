# What the team, selection and centring keys do, and the state they keep between presses.
list(APPEND AREA_SOURCES uicmnds.cpp)
# Compiled alone: suites wrap its routines at the link, which sees only the calls from other objects.
set_source_files_properties(uicmnds.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
