# The lobby's slot model and the helpers of its slot rows.
list(APPEND AREA_SOURCES netshare.cpp)
list(APPEND AREA_SOURCES netshare_rows.cpp)
list(APPEND AREA_SOURCES netshare_options.cpp)
