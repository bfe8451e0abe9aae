# The first python3 on the PATH may lack NumPy (an interpreter of pyenv's,
# say): every python3 on the PATH, and the system's, is asked in turn, and
# the first that imports every one of the modules is the one taken.
#   vibcnt_python_with(VARIABLE numpy mpmath)
function(vibcnt_python_with variable)
  string(REPLACE ";" "," imports "${ARGN}")
  execute_process(COMMAND which -a python3 OUTPUT_VARIABLE candidates OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  string(REPLACE "\n" ";" candidates "${candidates}")
  foreach(candidate IN LISTS candidates ITEMS /usr/bin/python3)
    execute_process(COMMAND ${candidate} -c "import ${imports}" RESULT_VARIABLE missing OUTPUT_QUIET ERROR_QUIET)
    if(missing EQUAL 0)
      set(${variable} ${candidate} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${variable} "" PARENT_SCOPE)
endfunction()
