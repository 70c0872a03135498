# Configures and builds the libFuzzer targets in BINARY with clang (CC, CXX): cmake -P, from the suite.
foreach(var SOURCE BINARY CC CXX)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "build_fuzzers.cmake needs -D${var}=...")
  endif()
endforeach()
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -DCMAKE_C_COMPILER=${CC} -DCMAKE_CXX_COMPILER=${CXX}
          -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -DNDEBUG" -DRIDGELINE_FUZZ=ON
          -DRIDGELINE_WERROR=OFF -DRIDGELINE_BENCH=OFF
  OUTPUT_QUIET RESULT_VARIABLE configured)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "configuring the fuzz build in ${BINARY} failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} --target fuzzers -j 4 OUTPUT_QUIET RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "building the fuzz targets in ${BINARY} failed")
endif()
file(MAKE_DIRECTORY ${BINARY}/artifacts)
foreach(t save_text ghost content script)
  file(MAKE_DIRECTORY ${BINARY}/corpus/${t})
endforeach()
