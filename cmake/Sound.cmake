# The default alarm tone "Sound/alarm.wav" beside the program, written by the
# generator in tools/ so that no binary sound is kept in the sources.
set(KAVO_ALARM_TONE ${KAVO_BIN_DIR}/Sound/alarm.wav)
add_custom_command(
  OUTPUT ${KAVO_ALARM_TONE}
  COMMAND kavo_soundgen ${KAVO_ALARM_TONE}
  DEPENDS kavo_soundgen
  COMMENT "Writing the alarm tone")
add_custom_target(kavo_sound ALL DEPENDS ${KAVO_ALARM_TONE})
add_dependencies(kavo_data kavo_sound)
