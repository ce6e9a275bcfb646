# The image cache, its copies, the pixel blend and the turned bitmap.
list(APPEND TEST_SOURCES surfcache_test.cpp)
