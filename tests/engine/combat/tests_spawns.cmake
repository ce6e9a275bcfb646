# Spawned aircraft and missiles: launches, attacks, returns, reloads, rebuilds and saved records.
list(APPEND TEST_SOURCES spawn_test.cpp)
