# The techno and foot roots, and the operations later subsystems build.
list(APPEND AREA_SOURCES techno.cpp foot.cpp techno_defaults.cpp select.cpp)
# Weapon slots and reach, fire permission and the shot, beam weapons, gattling stages.
list(APPEND AREA_SOURCES techno_weapons.cpp techno_fire.cpp techno_beams.cpp techno_gattling.cpp)
# The foot objects' missions and closing in on a target.
list(APPEND AREA_SOURCES foot_mission.cpp foot_approach.cpp)
# Group orders and attack-move; cursor actions, permissions, voices and the click's event.
list(APPEND AREA_SOURCES foot_mega.cpp techno_action.cpp foot_action.cpp)
# The techno's frame, its cloak and disguise, its sight, sensors, radar dot and gap.
list(APPEND AREA_SOURCES techno_ai.cpp techno_cloak.cpp techno_sight.cpp)
# Radio answers, entering and the magnetic lift; passengers, docks and structures; resource search.
list(APPEND AREA_SOURCES techno_radio.cpp techno_cargo.cpp techno_verdite.cpp)
