# cmake -DVERSION=<project version> -DFILES=<json file>;… -P version_consistent.cmake
# Fails when the "version" of any of the JSON files (the page's package.json, the extension's
# manifest.json) is not the version of project() in the top CMakeLists.txt.
set(mismatches "")
foreach(file IN LISTS FILES)
  file(READ "${file}" text)
  string(JSON found ERROR_VARIABLE error GET "${text}" version)
  if(error)
    list(APPEND mismatches "${file}: no version (${error})")
  elseif(NOT found STREQUAL VERSION)
    list(APPEND mismatches "${file}: version ${found}, the build's is ${VERSION}")
  endif()
endforeach()
if(mismatches)
  list(JOIN mismatches "\n" report)
  message(FATAL_ERROR "${report}")
endif()
message(STATUS "every version is ${VERSION}")
