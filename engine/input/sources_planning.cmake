# The plans units hold: nodes, their edges, the units' chains and loops, the rebuild queue; the
# orders and planning events that build them, the commit and the walk; the mouse over the plans
# and the mode's messages; the plans drawn over the battlefield.
list(APPEND AREA_SOURCES planning.cpp planning_orders.cpp planning_mouse.cpp planning_draw.cpp)
# Compiled alone: suites wrap its routines at the link, which sees only the calls from other objects.
set_source_files_properties(planning.cpp planning_mouse.cpp planning_draw.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
