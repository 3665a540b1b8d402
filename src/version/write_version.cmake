# Run at every build: writes the version header, touching it only when its text changes, so
# a new commit rebuilds this one file and relinks the programs, nothing more.
# In: SOURCE_DIR, INPUT, OUTPUT, VAREK_VERSION.
set(VAREK_COMMIT "")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-parse --short=12 HEAD
    OUTPUT_VARIABLE head OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed)
    # --no-optional-locks: reading the state never writes the checkout's index.
    execute_process(
      COMMAND ${GIT_EXECUTABLE} --no-optional-locks -C ${SOURCE_DIR} status --porcelain
        --untracked-files=no
      OUTPUT_VARIABLE changes OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    set(VAREK_COMMIT ${head})
    if(changes)
      string(APPEND VAREK_COMMIT "-dirty")
    endif()
  endif()
endif()
configure_file(${INPUT} ${OUTPUT} @ONLY)
