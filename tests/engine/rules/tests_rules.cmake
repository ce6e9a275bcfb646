# The rules object: reading order, lookups, countries and sides, colours, digests and detaching.
list(APPEND TEST_SOURCES rules_dump_test.cpp rules_object_test.cpp rules_digest_test.cpp ini_lists_test.cpp rules_demo_test.cpp)
