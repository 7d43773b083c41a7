# Compile options for the project's own code; third-party code is reached through -isystem.
add_compile_options(-ffp-contract=off)

if(OSTREVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(WIN32)
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
  add_link_options(-static -static-libgcc -static-libstdc++)
  # GCC 12 in C++23 mode emits std::type_info::operator== inline, and the static
  # libstdc++ defines it too; both are the same function.
  add_link_options(-Wl,--allow-multiple-definition)
endif()

function(ostrevane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Werror
    -Wno-missing-field-initializers)
endfunction()

# Adds a static library for one package: every .cpp in the folder (or only the FILES named),
# minus the other platform's files (*_windows.cpp build only for Windows, *_linux.cpp only natively).
function(ostrevane_package name)
  cmake_parse_arguments(ARG "" "" "FILES;SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  if(ARG_FILES)
    list(TRANSFORM ARG_FILES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE sources)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_linux\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_windows\\.cpp$")
  endif()
  list(APPEND sources ${ARG_SOURCES})
  if(NOT sources)
    # A package whose code has not been written yet still links as a library.
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp "")
    set(sources ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  ostrevane_warnings(${name})
endfunction()
