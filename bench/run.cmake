target_sources(ridgeline_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ghost_bench.cpp)
target_link_libraries(ridgeline_bench PRIVATE ridgeline_run)
