#!/usr/bin/env bash
# Runs part K of N of a Qt Test program: the cases of its test functions (or of those named), each
# function with one row of its data table, dealt out in turn, the first to part 0, the second to part
# 1 and so on, so a long program runs as N shorter ones side by side, and a case added later runs
# too, in some part.
# Usage: por_partes.sh K N PROGRAMA [FUNCIONES...] [-- LANZADOR...]
# LANZADOR (con_pantalla.sh, con_atspi.sh and their arguments) runs the program, as CTest would.
set -euo pipefail
k=$1 n=$2 programa=$3
shift 3
funciones=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  funciones+=("$1")
  shift
done
[ $# -gt 0 ] && shift
# Every function, and each row's tag of those whose data a listing gives (its lines: the class, the
# function and the tag, none for a function without data); a function whose rows are made only once
# the program has started (its data read from what initTestCase built) is one case, whole.
mapfile -t todas < <(QT_QPA_PLATFORM=offscreen "$programa" -functions | sed -n 's/()$//p')
mapfile -t lineas < <(QT_QPA_PLATFORM=offscreen "$programa" -datatags 2>/dev/null || true)
casos=()
for funcion in "${todas[@]}"; do
  if [ ${#funciones[@]} -gt 0 ] && [[ ! " ${funciones[*]} " =~ " $funcion " ]]; then continue; fi
  filas=0
  for linea in "${lineas[@]}"; do
    resto=${linea#* }
    [ "${resto%% *}" = "$funcion" ] || continue
    filas=1
    if [ "$resto" = "$funcion" ]; then casos+=("$funcion"); else casos+=("$funcion:${resto#* }"); fi
  done
  [ $filas -eq 1 ] || casos+=("$funcion")
done
elegidos=()
for i in "${!casos[@]}"; do
  if (( i % n == k )); then elegidos+=("${casos[$i]}"); fi
done
if [ ${#elegidos[@]} -eq 0 ]; then
  echo "La parte $k de $n de $(basename "$programa") no tiene casos" >&2
  exit 1
fi
exec "$@" "$programa" "${elegidos[@]}"
