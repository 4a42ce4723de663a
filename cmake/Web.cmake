# The outside libraries of the browser build. The header-only ones (glm, JSON, CLI11, fmt, stb,
# the GL prototypes) are the Debian packages the native build uses, reached through a folder of
# links so that no other host header leaks into the wasm compile; SQLite is built from its
# amalgamation (SHMUP_SQLITE_DIR, fetched by scripts/web). The desktop's libraries (SDL, EGL,
# SDL_mixer, ImGui) stand for nothing here: the files that use them are not built.
set(SHMUP_SQLITE_DIR "" CACHE PATH "Folder holding the SQLite amalgamation (sqlite3.c, sqlite3.h)")
if(NOT EXISTS "${SHMUP_SQLITE_DIR}/sqlite3.c")
  message(FATAL_ERROR "SHMUP_SQLITE_DIR (\"${SHMUP_SQLITE_DIR}\") holds no sqlite3.c: "
                      "build the web version with scripts/web, which fetches it")
endif()

set(host_include ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${host_include})
foreach(dir glm nlohmann CLI fmt GL KHR stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/install-deps")
  endif()
  if(NOT EXISTS ${host_include}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${host_include}/${dir} SYMBOLIC)
  endif()
endforeach()

function(shmup_header_library name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${host_include} ${ARGN})
endfunction()
shmup_header_library(glm::glm)
shmup_header_library(nlohmann_json::nlohmann_json)
shmup_header_library(CLI11::CLI11)
shmup_header_library(fmt::fmt)
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)
shmup_header_library(shmup_stb ${host_include}/stb)
foreach(native SDL2::SDL2 OpenGL::EGL PkgConfig::SDL2_MIXER PkgConfig::IMGUI)
  add_library(${native} INTERFACE IMPORTED GLOBAL)
endforeach()

add_library(shmup_sqlite STATIC ${SHMUP_SQLITE_DIR}/sqlite3.c)
target_include_directories(shmup_sqlite SYSTEM PUBLIC ${SHMUP_SQLITE_DIR})
# one thread, no extensions to load; the store's file lives on the page's IndexedDB folder
target_compile_definitions(shmup_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
                                                SQLITE_DQS=0 SQLITE_DEFAULT_MEMSTATUS=0)
add_library(SQLite::SQLite3 ALIAS shmup_sqlite)

# libc++ 13 needs these for what the native compilers do by default
add_compile_options(-fexceptions -mtail-call)
add_link_options(-fexceptions -mtail-call)
# clang, unlike the native build's GCC, reports unused constants at file scope; harmless here,
# and the native build is the one that holds the code to its warnings
set(SHMUP_WARNINGS_ALLOWED -Wno-unused-const-variable)
