# CSV import: arbitrary bytes must give rows or a clear error, never a crash.
varek_add_fuzzer(fuzz_csv_import
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/csv_import_fuzz.cpp
  LIBS erpdb_lib SQLite::SQLite3)
