# Header-only libraries reach every build through one build-folder include
# directory that links to exactly them, so the mingw build never sees the
# system's include folder as a whole.
set(OSTREVANE_THIRDPARTY_INCLUDE ${CMAKE_BINARY_DIR}/thirdparty/include)
file(MAKE_DIRECTORY ${OSTREVANE_THIRDPARTY_INCLUDE})
foreach(lib boost stb)
  if(NOT EXISTS /usr/include/${lib})
    message(FATAL_ERROR "/usr/include/${lib} is missing: run scripts/setup")
  endif()
  file(CREATE_LINK /usr/include/${lib} ${OSTREVANE_THIRDPARTY_INCLUDE}/${lib} SYMBOLIC)
endforeach()

add_library(thirdparty_headers INTERFACE)
target_include_directories(thirdparty_headers SYSTEM INTERFACE ${OSTREVANE_THIRDPARTY_INCLUDE})
target_compile_definitions(thirdparty_headers INTERFACE BOOST_JSON_NO_LIB BOOST_CONTAINER_NO_LIB)

# zlib decodes gzip replies on Windows and makes the test server's gzip bodies.
if(WIN32)
  set(ZLIB_USE_STATIC_LIBS ON)
endif()
find_package(ZLIB REQUIRED)

if(NOT WIN32)
  find_package(CURL REQUIRED)
  find_package(OpenSSL REQUIRED COMPONENTS Crypto)
  find_package(Threads REQUIRED)
endif()
