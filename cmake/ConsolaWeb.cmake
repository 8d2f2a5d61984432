# One library per source folder: every .cpp/.ui below it is part of the target.
function(consolaweb_biblioteca nombre)
  cmake_parse_arguments(A "" "" "DEPENDE;EXCLUYE" ${ARGN})
  file(GLOB_RECURSE fuentes CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  foreach(x IN LISTS A_EXCLUYE)
    list(REMOVE_ITEM fuentes ${CMAKE_CURRENT_SOURCE_DIR}/${x})
  endforeach()
  add_library(${nombre} STATIC ${fuentes})
  target_include_directories(${nombre} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${nombre} PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql Qt6::PrintSupport ${A_DEPENDE})
  if(CONSOLAWEB_PCH)
    target_precompile_headers(${nombre} PRIVATE
      <QString> <QStringList> <QVariant> <QList> <QHash> <QDate> <QDateTime> <QWidget> <QSqlQuery>
      <memory> <vector> <functional> <optional>)
  endif()
endfunction()

# Seconds each test executable may run (the sanitizers' build runs several times slower).
set(CONSOLAWEB_LIMITE_PRUEBA 900 CACHE STRING "Time limit of each test executable, in seconds")

# A Qt Test executable registered with CTest; LANZADOR: a script that runs it (given its path).
# Without CONSOLAWEB_TESTS (the folder read for the benchmarks' support) it is left out of the build.
# PARTES n: registered as n tests, `nombre`_1 … `nombre`_n, each running its share of the test
# functions (tests/app/por_partes.sh), so a long program runs as shorter ones side by side.
# SEGUNDOS s: about how long the test (each part) runs on an idle machine; CTest starts the longest
# first, which it otherwise learns only from an earlier run in the same build folder.
# LANZADOR con_atspi.sh (what a screen reader meets) registers the test twice: as it is, and as
# `nombre`_con_lector with the bus saying a screen reader runs (the program then paces what it
# tells), both being what clerks get; LECTOR_PROPIO: once, the test sets the bus itself.
function(consolaweb_prueba nombre)
  cmake_parse_arguments(A "LECTOR_PROPIO" "LANZADOR;PARTES;SEGUNDOS" "FUENTES;DEPENDE" ${ARGN})
  if(NOT CONSOLAWEB_TESTS)
    add_executable(${nombre} EXCLUDE_FROM_ALL ${A_FUENTES})
    target_link_libraries(${nombre} PRIVATE Qt6::Test consolaweb_soporte_pruebas ${A_DEPENDE})
    return()
  endif()
  add_executable(${nombre} ${A_FUENTES})
  target_link_libraries(${nombre} PRIVATE Qt6::Test consolaweb_soporte_pruebas ${A_DEPENDE})
  consolaweb_registrar_partes(${nombre} "${A_PARTES}" "" "${A_LANZADOR}" "")
  set(pruebas ${pruebas_registradas})
  if(A_LANZADOR MATCHES "con_atspi\\.sh$" AND NOT A_LECTOR_PROPIO)
    consolaweb_registrar_partes(${nombre} "${A_PARTES}" _con_lector "${A_LANZADOR};--con-lector" "")
    list(APPEND pruebas ${pruebas_registradas})
  endif()
  consolaweb_propiedades_prueba("${pruebas}" "QT_QPA_PLATFORM=offscreen" "${A_SEGUNDOS}")
endfunction()

# The properties every test shares: its environment (`entorno` and where the sources are), its time
# limit and, given, how long it runs (`segundos`).
function(consolaweb_propiedades_prueba pruebas entorno segundos)
  set_tests_properties(${pruebas} PROPERTIES
    ENVIRONMENT "${entorno};CONSOLAWEB_FUENTES=${PROJECT_SOURCE_DIR}"
    TIMEOUT ${CONSOLAWEB_LIMITE_PRUEBA})
  if(segundos)
    set_tests_properties(${pruebas} PROPERTIES COST ${segundos})
  endif()
endfunction()

# Registers the program `nombre` as the test `nombre``sufijo`, or in `partes` parts (`nombre``sufijo`_1 …),
# run by `lanzador` (a list: the script and its arguments) on `funciones` (all when empty). Sets
# pruebas_registradas in the caller.
function(consolaweb_registrar_partes nombre partes sufijo lanzador funciones)
  set(registradas)
  if(partes GREATER 1)
    math(EXPR ultima "${partes} - 1")
    foreach(k RANGE ${ultima})
      math(EXPR numero "${k} + 1")
      add_test(NAME ${nombre}${sufijo}_${numero}
               COMMAND ${PROJECT_SOURCE_DIR}/tests/app/por_partes.sh ${k} ${partes} $<TARGET_FILE:${nombre}> ${funciones}
                       -- ${lanzador})
      list(APPEND registradas ${nombre}${sufijo}_${numero})
    endforeach()
  else()
    add_test(NAME ${nombre}${sufijo} COMMAND ${lanzador} $<TARGET_FILE:${nombre}> ${funciones})
    set(registradas ${nombre}${sufijo})
  endif()
  set(pruebas_registradas ${registradas} PARENT_SCOPE)
endfunction()

# The test `nombre` (made by consolaweb_prueba) run again on an X display of its own with the
# program's own message boxes, answered by keys (CONSOLAWEB_CAJAS_REALES): `nombre`_x11 on a bare
# display, `nombre`_openbox under a window manager; FUNCIONES: only those test functions; PARTES n:
# each in n parts (`nombre`_x11_1 …), and SEGUNDOS, as consolaweb_prueba does. What
# depends on windows being activated and the focus moving between them happens there as on the
# clerk's screen, not on the offscreen platform.
function(consolaweb_prueba_pantalla nombre)
  cmake_parse_arguments(A "" "PARTES;SEGUNDOS" "FUNCIONES" ${ARGN})
  if(NOT CONSOLAWEB_TESTS)
    return()
  endif()
  set(lanzador ${PROJECT_SOURCE_DIR}/tests/app/con_pantalla.sh)
  consolaweb_registrar_partes(${nombre} "${A_PARTES}" _x11 "${lanzador}" "${A_FUNCIONES}")
  set(pruebas ${pruebas_registradas})
  consolaweb_registrar_partes(${nombre} "${A_PARTES}" _openbox "${lanzador};--gestor" "${A_FUNCIONES}")
  list(APPEND pruebas ${pruebas_registradas})
  consolaweb_propiedades_prueba("${pruebas}" "CONSOLAWEB_CAJAS_REALES=1" "${A_SEGUNDOS}")
endfunction()
