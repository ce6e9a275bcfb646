# The computer player's base plan, and the threat memory that saved games may hold.
list(APPEND AREA_SOURCES base.cpp neuron.cpp)
