#!/usr/bin/env bash
# Runs a test program on an X display of its own (Xvfb), as the clerk's screen is: the window system
# activates windows and a box takes the focus from the window under it, which the offscreen
# platform does not do alike. With --gestor a window manager (openbox) runs on it too, as on a
# desktop. Each run has its own display number, so it runs beside any other test.
set -euo pipefail

gestor=""
if [ "${1:-}" = "--gestor" ]; then
  gestor=openbox
  shift
fi
for falta in Xvfb $gestor; do
  command -v "$falta" >/dev/null || { echo "Falta $falta: ejecute scripts/install-deps" >&2; exit 1; }
done

temporal=$(mktemp -d)
xvfb=""
wm=""
terminar() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$temporal"
}
trap terminar EXIT

# Xvfb picks a free display itself and writes its number once it accepts clients.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1600x1200x24 3>"$temporal/pantalla" 2>"$temporal/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$temporal/pantalla" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$temporal/pantalla" ]; then
  echo "No arranca la pantalla virtual (Xvfb):" >&2
  cat "$temporal/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$temporal/pantalla")"

if [ -n "$gestor" ]; then
  # The manager runs its start command once it manages the screen.
  openbox --sm-disable --startup "touch $temporal/gestor" >"$temporal/gestor.log" 2>&1 &
  wm=$!
  for _ in $(seq 100); do
    [ -e "$temporal/gestor" ] && break
    kill -0 "$wm" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -e "$temporal/gestor" ]; then
    echo "No arranca el gestor de ventanas (openbox):" >&2
    cat "$temporal/gestor.log" >&2
    exit 1
  fi
  # A test may close a window as the clerk does there, through the manager (Alt+F4).
  export CONSOLAWEB_GESTOR="$gestor"
fi

export QT_QPA_PLATFORM=xcb
"$@"
