target_sources(ridgeline_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ghost_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/drive_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/road_contact_bench.cpp)
target_link_libraries(ridgeline_bench PRIVATE ridgeline_run ridgeline_app)
