target_sources(ridgeline_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR}/vehicle_bench.cpp)
target_link_libraries(ridgeline_bench PRIVATE ridgeline_vehicle ridgeline_proving_grounds ridgeline_content)
target_compile_definitions(ridgeline_bench PRIVATE
  RIDGELINE_VEHICLES_DIR="${PROJECT_SOURCE_DIR}/src/content/vehicles")
