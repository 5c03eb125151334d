# The build lays the shipped tables beside the executable but keeps a table the user has
# replaced there. Run as: cmake -DSCRIPT=<LayData.cmake> -DWORK=<scratch folder> -P LayDataTest.cmake
file(REMOVE_RECURSE "${WORK}")
set(src "${WORK}/data")
set(dst "${WORK}/bin")
set(record "${WORK}/laid-data.txt")
file(WRITE "${src}/SystemData/FaultData.csv" "")
file(WRITE "${src}/LowSpec/h20_h.csv" "shipped 1\n")
file(WRITE "${src}/LowSpec/h17.csv" "shipped 1\n")

function(lay)
  execute_process(COMMAND "${CMAKE_COMMAND}" -DSRC=${src} -DDST=${dst} -DRECORD=${record}
                          -P "${SCRIPT}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "laying failed: ${out}")
  endif()
  set(lay_output "${out}" PARENT_SCOPE)
endfunction()

function(expect file text)
  file(READ "${dst}/${file}" got)
  if(NOT got STREQUAL text)
    message(FATAL_ERROR "${file}: expected '${text}', found '${got}'")
  endif()
endfunction()

# A fresh program folder gets every table.
lay()
expect(SystemData/FaultData.csv "")
expect(LowSpec/h20_h.csv "shipped 1\n")

# The user installs the official fault table and an official lower limit in the program
# folder; a later build keeps both and says so, and still lays a table the user left alone.
file(WRITE "${dst}/SystemData/FaultData.csv" "official rows\n")
file(WRITE "${dst}/LowSpec/h20_h.csv" "official\n")
file(WRITE "${src}/LowSpec/h17.csv" "shipped 2\n")
lay()
expect(SystemData/FaultData.csv "official rows\n")
expect(LowSpec/h20_h.csv "official\n")
expect(LowSpec/h17.csv "shipped 2\n")
if(NOT lay_output MATCHES "Keeping .*FaultData.csv")
  message(FATAL_ERROR "the build did not say it kept the user's table: ${lay_output}")
endif()

# Still kept when the shipped table changes too; laid again once the user removes theirs.
file(WRITE "${src}/LowSpec/h20_h.csv" "shipped 2\n")
lay()
expect(LowSpec/h20_h.csv "official\n")
file(REMOVE "${dst}/LowSpec/h20_h.csv")
lay()
expect(LowSpec/h20_h.csv "shipped 2\n")

# A table laid in the source tree reaches the program folder (the user's own copy there
# equals it, so nothing is in the way).
file(WRITE "${src}/SystemData/FaultData.csv" "official rows\n")
lay()
expect(SystemData/FaultData.csv "official rows\n")
file(WRITE "${src}/SystemData/FaultData.csv" "official rows, revised\n")
lay()
expect(SystemData/FaultData.csv "official rows, revised\n")
