# Gauges, sliders, the direction dial, text buttons, check boxes, static texts, lists and edit lines.
list(APPEND AREA_SOURCES gauge.cpp dial8.cpp textbtn.cpp list.cpp edit.cpp)
