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
