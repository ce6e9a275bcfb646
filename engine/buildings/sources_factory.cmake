# Factories: exits, delivery and retry, primary switch, rally point and bib.
list(APPEND AREA_SOURCES building_factory.cpp)
