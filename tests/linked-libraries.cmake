# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DREADELF=... -DFILES=a;b -DFORBIDDEN=libX;libY -P linked-libraries.cmake
# Fails when one of FILES names a library whose name starts with one of FORBIDDEN among the
# libraries it needs (its NEEDED entries): what a program loads at its start.
foreach(file IN LISTS FILES)
  execute_process(COMMAND ${READELF} --dynamic ${file} OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${READELF} cannot read ${file}")
  endif()
  string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]*\\]" entries "${dynamic}")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE ".*\\[([^]]*)\\]" "\\1" library "${entry}")
    foreach(forbidden IN LISTS FORBIDDEN)
      string(FIND "${library}" "${forbidden}" at)
      if(at EQUAL 0)
        message(SEND_ERROR "${file} needs ${library}")
      endif()
    endforeach()
  endforeach()
endforeach()
