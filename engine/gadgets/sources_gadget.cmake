# The gadget chain and its input walk, controls, toggles and shape buttons.
list(APPEND AREA_SOURCES gadget.cpp toggle.cpp)
# The tooltip manager and the game's tooltips.
list(APPEND AREA_SOURCES tooltip.cpp)
# The sidebar's credits counter.
list(APPEND AREA_SOURCES credits.cpp)
