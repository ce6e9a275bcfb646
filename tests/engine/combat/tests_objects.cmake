# The weapons subsystem's lists, tables and records: start values, the disk laser's ring, the
# wave tables, bullets and the saved effects and managers.
list(APPEND TEST_SOURCES combat_globals_test.cpp bullet_test.cpp combat_saves_test.cpp)
# Electromagnetic pulses: their blast, their end and their saved record.
list(APPEND TEST_SOURCES empulse_test.cpp)
# Damage and explosions, against known answers and the python model of one hit.
list(APPEND TEST_SOURCES combat_damage_test.cpp)
# Temporal erasers, attached bombs and mind control, with the python models of chains and nodes.
list(APPEND TEST_SOURCES erase_capture_test.cpp)
# Projectiles in flight, their fuses, the line walk and their detonation.
list(APPEND TEST_SOURCES flight_test.cpp)
