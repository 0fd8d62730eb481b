# The program's resources: the picture generator draws the icons, bitmaps and
# cursors into the build tree, the resource compiler turns res/KavoVideoMonitor.rc
# (with those pictures) into tables, and kavo_win links them, so the program and
# every test executable see them without doing anything.

set(KAVO_GEN_DIR ${CMAKE_BINARY_DIR}/gen)
set(KAVO_PICTURE_DIR ${KAVO_GEN_DIR}/pictures)
set(KAVO_PICTURE_STAMP ${KAVO_PICTURE_DIR}/pictures.stamp)

add_custom_command(
  OUTPUT ${KAVO_PICTURE_STAMP}
  COMMAND kavo_imggen ${KAVO_PICTURE_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${KAVO_PICTURE_STAMP}
  DEPENDS kavo_imggen
  COMMENT "Drawing the program's icons and bitmaps")
add_custom_target(kavo_pictures DEPENDS ${KAVO_PICTURE_STAMP})

# Compiles one script into a table source. Extra arguments go to kavo_rc.
function(kavo_compile_script script out)
  add_custom_command(
    OUTPUT ${out}
    COMMAND kavo_rc ${ARGN} -I ${KAVO_PICTURE_DIR} --depfile ${out}.d -o ${out} ${script}
    DEPENDS kavo_rc ${script} ${KAVO_PICTURE_STAMP}
    DEPFILE ${out}.d
    COMMENT "Compiling resource script ${script}")
endfunction()

# A test folder may hold scripts of its own (tests/*.rc): their tables are
# compiled into that test executable and register themselves at start.
function(kavo_add_test_resources target dir)
  file(GLOB scripts CONFIGURE_DEPENDS ${dir}/tests/*.rc)
  foreach(script ${scripts})
    get_filename_component(base ${script} NAME_WE)
    set(out ${KAVO_GEN_DIR}/${target}_${base}.cpp)
    kavo_compile_script(${script} ${out} --register)
    target_sources(${target} PRIVATE ${out})
    add_dependencies(${target} kavo_pictures)
  endforeach()
endfunction()

# The program's table, linked into platform/win (called once kavo_win exists).
function(kavo_link_program_resources)
  set(out ${KAVO_GEN_DIR}/ProgramResources.cpp)
  kavo_compile_script(${KAVO_ROOT}/res/KavoVideoMonitor.rc ${out} --name g_programResources)
  add_library(kavo_res STATIC ${out})
  target_include_directories(kavo_res PRIVATE ${KAVO_ROOT})
  add_dependencies(kavo_res kavo_pictures)
  target_link_libraries(kavo_win PUBLIC kavo_res)
endfunction()
