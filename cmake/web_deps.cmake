# The libraries of the browser build, built by tools/web-build into RIDGELINE_WEB_PREFIX. They take the
# names the native build finds on the system, so the engine's CMake files stay the same for both.
if(NOT RIDGELINE_WEB_PREFIX)
  message(FATAL_ERROR "the browser build needs -DRIDGELINE_WEB_PREFIX=DIR (tools/web-build sets it)")
endif()
set(web ${RIDGELINE_WEB_PREFIX})

function(ridgeline_web_library name include)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${include}"
                                           INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()

ridgeline_web_library(PkgConfig::SDL2 ${web}/include/SDL2 ${web}/lib/libSDL2.a)
ridgeline_web_library(PNG::PNG ${web}/include ${web}/lib/libpng16.a ${web}/lib/libz.a)
ridgeline_web_library(Freetype::Freetype ${web}/include/freetype2 ${web}/lib/libfreetype.a ${web}/lib/libz.a)
ridgeline_web_library(SQLite::SQLite3 ${web}/include ${web}/lib/libsqlite3.a)
# WebGL 2, EGL and OpenAL come with emscripten; a page has no threads to link.
add_library(PkgConfig::GLES INTERFACE IMPORTED GLOBAL)
add_library(PkgConfig::EGL INTERFACE IMPORTED GLOBAL)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
set(BULLET_INCLUDE_DIRS ${web}/include/bullet)
set(BULLET_LIBRARIES ${web}/lib/libBulletDynamics.a ${web}/lib/libBulletCollision.a ${web}/lib/libLinearMath.a)
set(OPENAL_INCLUDE_DIR "")
set(OPENAL_LIBRARY openal)
set(RAPIDJSON_INCLUDE_DIRS ${web}/include)
# Header-only libraries (GLM, RapidJSON) sit in the prefix where the system's /usr/include has them natively.
include_directories(SYSTEM ${web}/include)
# What emscripten's older libc++ lacks of C++20 (<coroutine>, floating-point <charconv>), ahead of it.
include_directories(BEFORE ${PROJECT_SOURCE_DIR}/src/platform/web/compat)
