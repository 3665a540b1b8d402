varek_add_fuzzer(fuzz_format_float SOURCES ${CMAKE_CURRENT_LIST_DIR}/format_float_fuzz.cpp LIBS vcore)
