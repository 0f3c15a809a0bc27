# Included by the top-level CMakeLists.txt when QUIETPAD_FUZZ is on: everything built gets
# libFuzzer's coverage hooks and the address and undefined-behaviour sanitizers, the core library
# included; the fuzz targets add libFuzzer's main themselves (fuzz/CMakeLists.txt).
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "QUIETPAD_FUZZ needs clang; use the fuzz preset (clang++-14)")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                    -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)

# libstdc++ 12 declares std::expected only when __cpp_concepts >= 202002L, and its special
# members come in pairs told apart by constraints (a defaulted trivial one and a user-provided
# one), which clang implements from version 16 on: clang 14 takes the first of a pair. A copy of
# the header without the guard, the defaulted members and the triviality constraints is put in
# front of the system's; the user-provided members it keeps are right for every type, only no
# std::expected is trivially copyable or destructible in this build.
if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 16)
  find_file(QUIETPAD_LIBSTDCXX_EXPECTED expected
            PATHS ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES} NO_DEFAULT_PATH)
  if(NOT QUIETPAD_LIBSTDCXX_EXPECTED)
    message(FATAL_ERROR "libstdc++'s <expected> not found in ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES}")
  endif()
  file(READ "${QUIETPAD_LIBSTDCXX_EXPECTED}" header)
  string(REPLACE "#if __cplusplus > 202002L && __cpp_concepts >= 202002L"
                 "#if __cplusplus > 202002L" patched "${header}")
  set(blank "[ \t\n]+")
  foreach(member "expected\\(const expected&\\) = default;" "expected\\(expected&&\\) = default;"
                 "constexpr ~expected\\(\\) = default;"
                 "expected& operator=\\(const expected&\\) = delete;")
    string(REGEX REPLACE "\n[ \t]*${member}" "" patched "${patched}")
  endforeach()
  string(REGEX REPLACE
         "${blank}requires${blank}\\(!is_trivially_destructible_v<_(Tp|Er)>\\)(${blank}\\|\\|${blank}\\(!is_trivially_destructible_v<_Er>\\))?"
         "" patched "${patched}")
  string(REGEX REPLACE
         "${blank}&&${blank}\\(!is_trivially_(copy|move)_constructible_v<_(Tp|Er)>(${blank}\\|\\|${blank}!is_trivially_(copy|move)_constructible_v<_Er>)?\\)"
         "" patched "${patched}")
  if(patched MATCHES "is_trivially_|~expected\\(\\) = default" OR NOT patched MATCHES "~expected\\(\\)")
    message(FATAL_ERROR "${QUIETPAD_LIBSTDCXX_EXPECTED} is not the libstdc++ 12 header this "
                        "build knows how to adapt for clang ${CMAKE_CXX_COMPILER_VERSION}")
  endif()
  set(compat "${CMAKE_BINARY_DIR}/clang-compat")
  # Written only when it changes, so that configuring again rebuilds nothing.
  file(WRITE "${compat}/expected.new" "${patched}")
  file(COPY_FILE "${compat}/expected.new" "${compat}/expected" ONLY_IF_DIFFERENT)
  include_directories(BEFORE SYSTEM "${compat}")
endif()
