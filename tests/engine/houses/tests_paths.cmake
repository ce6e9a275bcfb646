# A house's planning paths: placing, closing, finding by cell and by object, the free path, the limit.
list(APPEND TEST_SOURCES house_paths_test.cpp)
