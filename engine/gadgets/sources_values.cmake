# Gauges, sliders and the direction dial.
list(APPEND AREA_SOURCES gauge.cpp dial8.cpp)
