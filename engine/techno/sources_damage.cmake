# Damage, death and kill credit; changes of owner and the special states others impose.
list(APPEND AREA_SOURCES techno_damage.cpp techno_owner.cpp)
