# Lays the system tables of data/ beside the executable (the program folder) without ever
# replacing a table the user has put there.
#
#   cmake -DSRC=<data folder> -DDST=<program folder> -DRECORD=<record file> -P LayData.cmake
#
# The record keeps, per file, the SHA-256 of what this script last laid. A file in the
# program folder is replaced only when it is missing, when it is still what was laid (the
# shipped table changed since), or when it has no record yet (a build folder older than the
# record). A file that differs from what was laid is the user's: it is kept, and the build
# says so.
if(NOT SRC OR NOT DST OR NOT RECORD)
  message(FATAL_ERROR "LayData.cmake needs SRC, DST and RECORD")
endif()

set(laid_paths "")
set(laid_hashes "")
if(EXISTS "${RECORD}")
  file(STRINGS "${RECORD}" record_lines)
  foreach(line IN LISTS record_lines)
    if(line MATCHES "^([0-9a-f]+) (.+)$")
      list(APPEND laid_hashes "${CMAKE_MATCH_1}")
      list(APPEND laid_paths "${CMAKE_MATCH_2}")
    endif()
  endforeach()
endif()

# file(COPY) would skip a file whose time stamp equals the target's; this always copies.
function(lay_file from to)
  get_filename_component(to_dir "${to}" DIRECTORY)
  file(MAKE_DIRECTORY "${to_dir}")
  file(COPY_FILE "${from}" "${to}")
endfunction()

set(new_record "")
file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*")
list(SORT files)
foreach(rel IN LISTS files)
  set(from "${SRC}/${rel}")
  set(to "${DST}/${rel}")
  file(SHA256 "${from}" shipped)
  list(FIND laid_paths "${rel}" at)
  set(laid "")
  if(at GREATER -1)
    list(GET laid_hashes ${at} laid)
  endif()
  set(keep_record "${shipped}")
  if(EXISTS "${to}")
    file(SHA256 "${to}" present)
    if(present STREQUAL shipped)
      # Nothing to do.
    elseif(laid STREQUAL "" OR present STREQUAL laid)
      lay_file("${from}" "${to}")
    else()
      message(STATUS "Keeping ${to}: it was changed in the program folder; "
                     "the shipped ${rel} is not laid over it")
      set(keep_record "${laid}")
    endif()
  else()
    lay_file("${from}" "${to}")
  endif()
  string(APPEND new_record "${keep_record} ${rel}\n")
endforeach()
file(WRITE "${RECORD}" "${new_record}")
