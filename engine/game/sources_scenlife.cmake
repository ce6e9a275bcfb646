# The scenario's life: reading and writing scenario files, the start and the clearing, holds,
# pauses, input locks, the endings and the briefing again.
list(APPEND AREA_SOURCES scenread.cpp scensects.cpp scenlife.cpp scenend.cpp)
# Compiled alone: suites wrap its routines at the link, which sees only the calls from other objects.
set_source_files_properties(scenend.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# Compiled alone: suites wrap its routines at the link, which sees only the calls from other objects.
set_source_files_properties(scenlife.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
