# Projectile types: their keys, CRC and saved record.
list(APPEND TEST_SOURCES bullettype_test.cpp)
