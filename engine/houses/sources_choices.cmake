# The computer player's strategic step, its four production choices, the queries factories and AI
# triggers ask, and the sell-out and money raising of a collapsed economy.
list(APPEND AREA_SOURCES house_choices.cpp)
# Compiled alone: the turn's suite wraps its routines at the link, which sees only the calls from
# other objects.
set_source_files_properties(house_choices.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
