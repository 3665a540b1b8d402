# Any text given to the Oracle-dialect translation yields a translation or a clean
# DatabaseError, never a crash.
varek_add_fuzzer(fuzz_translate SOURCES ${CMAKE_CURRENT_LIST_DIR}/translate_fuzz.cpp LIBS vdb)
