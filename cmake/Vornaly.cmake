include(GoogleTest)

# Shared build settings and helpers for every target of the project.

set(VORNALY_WARNINGS -Wall -Wextra -Wpedantic)
if(VORNALY_WERROR)
  list(APPEND VORNALY_WARNINGS -Werror)
endif()

if(VORNALY_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(VORNALY_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# Fuzzing wants coverage from the libraries it drives, not only from the entry point.
if(VORNALY_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

set(VORNALY_DATA_DIR "${CMAKE_SOURCE_DIR}/tests/data")

# Adds every direct subfolder of DIR that has a CMakeLists.txt.
function(vornaly_add_children dir)
  file(GLOB children LIST_DIRECTORIES true "${CMAKE_SOURCE_DIR}/${dir}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${child}" AND EXISTS "${child}/CMakeLists.txt")
      add_subdirectory("${child}")
    endif()
  endforeach()
endfunction()

function(vornaly_target_defaults target)
  target_compile_options(${target} PRIVATE ${VORNALY_WARNINGS})
  target_compile_definitions(${target} PRIVATE
    VORNALY_DATA_DIR="${VORNALY_DATA_DIR}"
    VORNALY_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    VORNALY_BINARY_DIR="${CMAKE_BINARY_DIR}")
endfunction()

# vornaly_add_library(name SOURCES ... DEPS ...)
function(vornaly_add_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  vornaly_target_defaults(${name})
  # Recorded for the layering check: which project libraries this one may include.
  if(name MATCHES "^vornaly_([a-z]+)$" AND EXISTS "${CMAKE_SOURCE_DIR}/src/${CMAKE_MATCH_1}")
    set(lib "${CMAKE_MATCH_1}")
    set(deps "")
    foreach(d IN LISTS A_DEPS)
      if(d MATCHES "^vornaly_([a-z]+)$")
        list(APPEND deps "${CMAKE_MATCH_1}")
      endif()
    endforeach()
    list(JOIN deps "," deps)
    set_property(GLOBAL APPEND PROPERTY VORNALY_LAYERS "${lib}:${deps}")
  endif()
endfunction()

# A CTest check that every library includes only the libraries it links, and links only those.
function(vornaly_add_layering_check)
  get_property(layers GLOBAL PROPERTY VORNALY_LAYERS)
  list(JOIN layers "|" layers)
  add_test(NAME layering COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
    "-DLAYERS=${layers}" -P "${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake")
endfunction()

# vornaly_add_gtest(name SOURCES ... DEPS ... [GUI])
# GUI tests run on Qt's offscreen platform, with one application object for the whole program.
function(vornaly_add_gtest name)
  cmake_parse_arguments(A "GUI" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES} "${CMAKE_SOURCE_DIR}/cmake/test_env.cpp")
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  vornaly_target_defaults(${name})
  if(A_GUI)
    target_sources(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests/gui/AppEnvironment.cpp")
    target_link_libraries(${name} PRIVATE vornaly_platform)
    target_compile_definitions(${name} PRIVATE VORNALY_GUI_TEST=1)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST)
endfunction()

# vornaly_add_fuzzer(name SOURCES ... DEPS ... CORPUS dir)
# The target is always built as a program that replays every file of CORPUS (a CTest test);
# with VORNALY_FUZZ it is also built as a libFuzzer binary named name-fuzzer.
function(vornaly_add_fuzzer name)
  cmake_parse_arguments(A "" "CORPUS" "SOURCES;DEPS" ${ARGN})
  add_executable(${name}-replay ${A_SOURCES} "${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp")
  target_link_libraries(${name}-replay PRIVATE ${A_DEPS})
  vornaly_target_defaults(${name}-replay)
  add_test(NAME fuzz_replay.${name} COMMAND ${name}-replay "${A_CORPUS}")
  set_tests_properties(fuzz_replay.${name} PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;QT_QPA_PLATFORM=offscreen")
  if(VORNALY_FUZZ)
    add_executable(${name}-fuzzer ${A_SOURCES})
    target_link_libraries(${name}-fuzzer PRIVATE ${A_DEPS})
    target_compile_options(${name}-fuzzer PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name}-fuzzer PRIVATE -fsanitize=fuzzer,address,undefined)
    vornaly_target_defaults(${name}-fuzzer)
  endif()
endfunction()
