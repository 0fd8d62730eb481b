# The default skin: the generator draws every picture and writes every
# window's ini file from the descriptions in res/skin/ into the program folder
# (bmp/, Interface/, BackColorConfig.ini), so no binary art is kept in the
# sources. Laying the data waits for it, so tests find the skin.

# The generator itself is built in tools/.
file(GLOB skin_descriptions CONFIGURE_DEPENDS ${KAVO_ROOT}/res/skin/*)
set(KAVO_SKIN_STAMP ${CMAKE_BINARY_DIR}/gen/skin.stamp)
add_custom_command(
  OUTPUT ${KAVO_SKIN_STAMP}
  COMMAND kavo_skingen ${KAVO_ROOT}/res/skin ${KAVO_BIN_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${KAVO_SKIN_STAMP}
  DEPENDS kavo_skingen ${skin_descriptions}
  COMMENT "Drawing the default skin")
add_custom_target(kavo_skin ALL DEPENDS ${KAVO_SKIN_STAMP})
add_dependencies(kavo_data kavo_skin)
