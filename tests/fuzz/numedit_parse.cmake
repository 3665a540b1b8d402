# The numeric edit's parse rule alone: it needs the core's formatting, not the form library.
varek_add_fuzzer(fuzz_numedit_parse
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/numedit_parse.cpp ${CMAKE_SOURCE_DIR}/src/forms/numedit_parse.cpp
  LIBS vcore)
