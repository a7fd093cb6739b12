# Renders one manual page as plain text with CR LF line ends, for the zip:
# cmake -DGROFF=... -DPAGE=tolvctl.1 -DTEXT=tolvctl.1.txt -P RenderManual.cmake
# No bold or underline by overstriking: Notepad would show the backspaces.
execute_process(
  COMMAND ${GROFF} -man -Tascii -P-c -P-b -P-o -P-u -ww ${PAGE}
  OUTPUT_VARIABLE text
  ERROR_VARIABLE warnings
  RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff could not render ${PAGE} (status ${status}):\n${warnings}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TEXT} "${text}")
