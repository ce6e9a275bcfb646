# The computer player's strategic step, its four production choices, the queries factories and AI
# triggers ask, and the sell-out and money raising of a collapsed economy.
list(APPEND AREA_SOURCES house_choices.cpp)
