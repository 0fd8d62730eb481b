# kavo_system: the subsystems' folders as one library (they reach each other
# through the context object, so a link-level split would only be pretended).
set(KAVO_SYSTEM_FOLDERS
  core toolkit organisation shell liveview alarm/engine alarm/centre
  playback schemes tvwall emap)

set(KAVO_SYSTEM_SOURCES)
foreach(folder ${KAVO_SYSTEM_FOLDERS})
  kavo_sources(srcs ${KAVO_ROOT}/${folder})
  list(APPEND KAVO_SYSTEM_SOURCES ${srcs})
endforeach()

set(KAVO_SYSTEM_DEPS kavo_win PkgConfig::TINYXML)
foreach(module ${KAVO_PLATFORM_MODULES})
  if(TARGET kavo_${module})
    list(APPEND KAVO_SYSTEM_DEPS kavo_${module})
  endif()
endforeach()

if(KAVO_SYSTEM_SOURCES)
  add_library(kavo_system STATIC ${KAVO_SYSTEM_SOURCES})
  # Each event record (1,840 bytes) is copied into the event queue through
  # the C library's memcpy, which picks the processor's vector copy at run
  # time; the inline rep movsq the compiler makes of a fixed size is slower.
  # (GCC's option: the clang of the fuzzing tree has none.)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_source_files_properties(${KAVO_ROOT}/core/events/EventQueue.cpp
      PROPERTIES COMPILE_OPTIONS "-mstringop-strategy=libcall")
  endif()
  target_include_directories(kavo_system PUBLIC ${KAVO_ROOT})
  target_link_libraries(kavo_system PUBLIC ${KAVO_SYSTEM_DEPS})
else()
  add_library(kavo_system INTERFACE)
  target_include_directories(kavo_system INTERFACE ${KAVO_ROOT})
  target_link_libraries(kavo_system INTERFACE ${KAVO_SYSTEM_DEPS})
endif()

# Test context builder and device-service double: test-only helpers shared by
# the system's test executables, never linked into the program.
if(KAVO_BUILD_TESTS)
  file(GLOB support_srcs CONFIGURE_DEPENDS ${KAVO_ROOT}/testsupport/*.cpp)
  add_library(kavo_testsupport STATIC ${support_srcs})
  target_link_libraries(kavo_testsupport PUBLIC kavo_system kavo_testing)
endif()

foreach(folder ${KAVO_SYSTEM_FOLDERS})
  string(REPLACE "/" "_" name ${folder})
  kavo_add_tests(${name}_tests ${KAVO_ROOT}/${folder} kavo_system kavo_testsupport)
endforeach()

# The shell's tests read the sources themselves: the language-key test lists
# the texts the code translates. They start helper programs: a copy of the
# program holding its folder, and a download to be killed part way.
if(KAVO_BUILD_TESTS AND TARGET shell_tests)
  target_compile_definitions(shell_tests PRIVATE KAVO_SOURCE_DIR="${KAVO_ROOT}")
  add_executable(playback_download_cut_short ${KAVO_ROOT}/playback/tests/fixture/DownloadCutShort.cpp)
  target_link_libraries(playback_download_cut_short PRIVATE kavo_system)
  set_target_properties(playback_download_cut_short PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_dependencies(shell_tests win_folder_holder playback_download_cut_short)
  target_compile_definitions(shell_tests PRIVATE
    KAVO_FOLDER_HOLDER="$<TARGET_FILE:win_folder_holder>"
    KAVO_DOWNLOAD_CUT_SHORT="$<TARGET_FILE:playback_download_cut_short>")
endif()

# The alarm engine's screen test runs the linkage rule editor as a program of
# its own on a private X server.
if(KAVO_BUILD_TESTS AND TARGET alarm_engine_tests)
  add_executable(alarm_relate_screen_fixture ${KAVO_ROOT}/alarm/engine/tests/fixture/RelateEditorOnScreen.cpp)
  target_link_libraries(alarm_relate_screen_fixture PRIVATE kavo_testsupport)
  set_target_properties(alarm_relate_screen_fixture PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_dependencies(alarm_engine_tests alarm_relate_screen_fixture)
  target_compile_definitions(alarm_engine_tests PRIVATE
    KAVO_RELATE_SCREEN_FIXTURE="$<TARGET_FILE:alarm_relate_screen_fixture>")
endif()
