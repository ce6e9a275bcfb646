# The gadget chain and its input walk, controls, toggles and shape buttons.
list(APPEND AREA_SOURCES gadget.cpp toggle.cpp)
