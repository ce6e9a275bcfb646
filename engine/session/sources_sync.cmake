# The synchronisation dumps, the per-frame capture ring and the [SyncBug] keys.
list(APPEND AREA_SOURCES sync_dump.cpp sync_state.cpp syncbug.cpp)
