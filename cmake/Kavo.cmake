# Build helpers shared by every folder. Sources are collected by glob so that a
# folder fills as its classes land without editing this file.

set(KAVO_ROOT ${CMAKE_SOURCE_DIR})

# Sources of one folder and its subfolders (a large folder is split by
# concern), its tests/ excluded: they build the folder's test executable.
function(kavo_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  list(FILTER found EXCLUDE REGEX "^${dir}/(.*/)?tests/")
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# One test executable from <dir>/tests/*.cpp, linked with the shared test main.
function(kavo_add_tests name dir)
  if(NOT KAVO_BUILD_TESTS)
    return()
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
  if(NOT tests)
    return()
  endif()
  add_executable(${name} ${tests})
  target_link_libraries(${name} PRIVATE kavo_testing ${ARGN})
  target_include_directories(${name} PRIVATE ${KAVO_ROOT})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_dependencies(${name} kavo_data)
  kavo_add_test_resources(${name} ${dir})
  # Each test runs in folders of its own, started by the small launcher
  # (platform/testing/OwnFolder.h); without it the test main starts itself
  # again, at the cost of a second load.
  add_dependencies(${name} kavo_test_run)
  if(CMAKE_VERSION VERSION_LESS 3.29)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR $<TARGET_FILE:kavo_test_run>)
  else()
    set_target_properties(${name} PROPERTIES TEST_LAUNCHER $<TARGET_FILE:kavo_test_run>)
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES)
endfunction()

# A platform module: one library over the .cpp files of platform/<module>.
# Platform libraries include only platform headers, never the system's.
function(kavo_platform_module module)
  set(dir ${KAVO_ROOT}/platform/${module})
  kavo_sources(srcs ${dir})
  if(NOT srcs)
    return()
  endif()
  set(target kavo_${module})
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${KAVO_ROOT})
  target_link_libraries(${target} PUBLIC ${ARGN})
  kavo_add_tests(${module}_tests ${dir} ${target})
endfunction()

# Default data (skin, languages, ini files, simulated world) is laid beside the
# executable: every subfolder of res/ is copied into bin/ at build time.
function(kavo_lay_data)
  add_custom_target(kavo_data ALL
    COMMAND ${CMAKE_COMMAND} -DSRC=${KAVO_ROOT}/res -DDST=${KAVO_BIN_DIR}
            -P ${KAVO_ROOT}/cmake/LayData.cmake
    COMMENT "Laying default data into bin/")
endfunction()
