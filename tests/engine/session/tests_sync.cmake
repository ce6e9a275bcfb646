# The synchronisation dumps, the capture ring and the [SyncBug] keys.
list(APPEND TEST_SOURCES sync_dump_test.cpp)
