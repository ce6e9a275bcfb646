# Gauges, sliders, the direction dial, text buttons, check boxes and static texts.
list(APPEND AREA_SOURCES gauge.cpp dial8.cpp textbtn.cpp)
