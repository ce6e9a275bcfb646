# The readers of the small sections, [AI], [CombatDamage], the crate power-ups, the land types and
# the command bar.
list(APPEND AREA_SOURCES sections.cpp)
