# How the tree's libraries are made.
#
#   qx_library(<name> SHARED|STATIC [PCH CORE|WIDGETS] SOURCES ... LINKS ...)
#       A library of the platform, the server or the suite: default
#       visibility, so that its classes are one per process.
#   qx_area(<name> [PCH CORE|WIDGETS] SOURCES ... LINKS ...)
#       One area of the module: a static library compiled with hidden
#       visibility, linked into KPVI42C.so and into the tests.
#   qx_module_library(<name> SOURCES ... LINKS <areas...>)
#       A module library the shell loads: the listed areas (and every area
#       below them) linked whole, so that what their units register while
#       the library loads is kept; only GetController is exported.
#   qx_loaded_at_run_time(<target>...)
#       Libraries that are opened with dlopen: their thread-local variables
#       go to the static TLS block (see below).
#
# The sources are listed relative to the calling folder; every target sees
# the tree's src/ folder, so includes read "area/File.h".

set(QX_MODULE_AREAS qxlib qxsettings qxlang qxdata qxquery qxexport qxdisplay qxcontrols qxformframework
    qxformdialogs qxqueryform qxsingleform
    qxhosting kpvi42)

function(qx_library name kind)
  cmake_parse_arguments(L "" "PCH" "SOURCES;LINKS" ${ARGN})
  add_library(${name} ${kind} ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} ${L_LINKS})
  if(L_PCH)
    qx_precompiled_headers(${name} ${L_PCH})
  endif()
endfunction()

function(qx_area name)
  cmake_parse_arguments(L "" "PCH" "SOURCES;LINKS" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} ${L_LINKS})
  if(L_PCH)
    qx_precompiled_headers(${name} AREA_${L_PCH})
  endif()
endfunction()

# Links the module's areas whole into <target>: units that only register
# something while the program or library loads have no caller to pull them.
function(qx_link_areas_whole target)
  list(JOIN QX_MODULE_AREAS "," areas)
  set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE "WHOLE_ARCHIVE,${areas}")
endfunction()

# The loader keeps a small static TLS reserve for libraries opened later;
# initial-exec puts their thread-local variables there. Left to dynamic TLS,
# each thread's block would be allocated on the heap at its first use, and
# GCC 12's LeakSanitizer takes the allocator's chunk header in front of a
# block that starts 16 bytes into a page for a glibc TLS header: it then
# scans a wild range and its tracer dies at the exit of the program. The
# reserve is a few hundred bytes, so large per-thread state belongs on the
# heap.
function(qx_loaded_at_run_time)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE -ftls-model=initial-exec)
  endforeach()
endfunction()

function(qx_module_library name)
  cmake_parse_arguments(L "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} SHARED ${L_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${name}
                        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${name} PRIVATE ${L_LINKS})
  # The entry point is exported and nothing else, whatever the objects say.
  target_link_options(${name} PRIVATE -Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/module.map)
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/module.map)
  qx_link_areas_whole(${name})
  qx_precompiled_headers(${name} AREA_WIDGETS)
  qx_loaded_at_run_time(${name})
endfunction()
