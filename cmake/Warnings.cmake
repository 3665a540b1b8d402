# Warnings for our own targets only; third-party headers come in as system headers.
option(VAREK_WARNINGS_AS_ERRORS "Fail the build on any warning in our own code" OFF)

function(varek_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(VAREK_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
