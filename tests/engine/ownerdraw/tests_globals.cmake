# The dialog layer's colours, the tooltip colour's rule, shared buckets and an unstarted tooltip.
list(APPEND TEST_SOURCES globals_test.cpp)
