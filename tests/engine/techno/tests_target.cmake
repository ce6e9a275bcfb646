# Threat scans and scores, nearby scans, spread fire, taking and forgetting targets, retaliation.
list(APPEND TEST_SOURCES techno_target_test.cpp)
