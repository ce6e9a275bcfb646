# The synchronisation dumps, the per-frame capture ring and the [SyncBug] keys.
list(APPEND AREA_SOURCES sync_dump.cpp sync_state.cpp syncbug.cpp)
# Compiled alone: suites wrap its routines at the link, which sees only the calls from other objects.
set_source_files_properties(sync_dump.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# Compiled alone: suites wrap its routines at the link, which sees only the calls from other objects.
set_source_files_properties(sync_state.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
