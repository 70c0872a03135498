target_sources(ridgeline_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR}/save_data_bench.cpp)
target_link_libraries(ridgeline_bench PRIVATE ridgeline_content ridgeline_core)
target_compile_definitions(ridgeline_bench PRIVATE RIDGELINE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
