target_sources(ridgeline_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR}/physics_bench.cpp)
target_link_libraries(ridgeline_bench PRIVATE ridgeline_vehicle ridgeline_proving_grounds ridgeline_platform bullet_deps)
target_compile_definitions(ridgeline_bench PRIVATE
  RIDGELINE_TEST_VEHICLE_JSON="${PROJECT_SOURCE_DIR}/src/content/vehicles/test_vehicle.json")
