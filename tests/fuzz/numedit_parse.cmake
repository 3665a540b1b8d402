varek_add_fuzzer(fuzz_numedit_parse
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/numedit_parse.cpp
  LIBS vforms)
