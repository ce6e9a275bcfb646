list(APPEND TEST_SOURCES vector_test.cpp index_test.cpp boolvect_test.cpp link_test.cpp listnode_test.cpp
     refcount_test.cpp wstring_test.cpp random_test.cpp
     fatal_test.cpp)
list(APPEND TEST_ONCE_SOURCES boolvect_test.cpp fatal_test.cpp index_test.cpp listnode_test.cpp random_test.cpp refcount_test.cpp)
