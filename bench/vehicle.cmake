target_sources(ridgeline_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR}/vehicle_bench.cpp)
target_link_libraries(ridgeline_bench PRIVATE ridgeline_vehicle)
target_compile_definitions(ridgeline_bench PRIVATE
  RIDGELINE_VEHICLES_DIR="${PROJECT_SOURCE_DIR}/src/content/vehicles")
# Until the tank's own behaviour is in the tree, the vehicle tests' simplest tank stands in.
if(NOT EXISTS ${PROJECT_SOURCE_DIR}/src/run/fuel_tank.cpp)
  target_sources(ridgeline_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/vehicle/fuel_tank_stand_in.cpp)
endif()
