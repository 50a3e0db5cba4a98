# The boot, the main menu with its bonus clock, the garage and a drive on the
# test track, in locales with a comma decimal mark, a dotless-i case rule and
# a non-Latin date form: the game must behave as it does in "C".
set(CRUDEHAUL_LOCALE_SCENARIOS boot_to_main_menu bonus_cooldown garage_buy_truck2 test_track_driving)
foreach(locale de_DE.UTF-8 fr_FR.UTF-8 tr_TR.UTF-8 ja_JP.UTF-8)
  foreach(stem ${CRUDEHAUL_LOCALE_SCENARIOS})
    set(store ${CMAKE_CURRENT_BINARY_DIR}/scenario-prefs/locale-${locale}-${stem}.sqlite3)
    add_test(NAME locale.${locale}.${stem}
      COMMAND sh -c "rm -f '${store}' '${store}-wal' '${store}-shm' && mkdir -p '${CMAKE_CURRENT_BINARY_DIR}/scenario-prefs' && exec '$<TARGET_FILE:crudehaul>' --headless --script '${CMAKE_CURRENT_SOURCE_DIR}/scenarios/${stem}.scenario' --prefs '${store}' --content '${CMAKE_SOURCE_DIR}/content'")
    set_tests_properties(locale.${locale}.${stem} PROPERTIES
      ENVIRONMENT "SDL_AUDIODRIVER=dummy;LC_ALL=${locale};LANG=${locale}" TIMEOUT 120)
  endforeach()
endforeach()
