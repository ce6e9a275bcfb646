# The small sections, [AI], [CombatDamage], the crate power-ups, the lands and the command bar.
list(APPEND TEST_SOURCES rules_sections_test.cpp)
