#!/usr/bin/env bash
# Runs a test program the way a screen reader meets it: on its own X display (Xvfb) and its own D-Bus
# session, where the AT-SPI bus and registry start on demand, with Qt's AT-SPI bridge on. Each run
# has its own display number and bus, so it runs beside any other test.
set -euo pipefail

if [ "${1:-}" != "--dentro" ]; then
  for falta in Xvfb dbus-run-session dbus-send /usr/bin/python3; do
    command -v "$falta" >/dev/null || { echo "Falta $falta: ejecute scripts/install-deps" >&2; exit 1; }
  done
  /usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
    { echo "Falta el cliente de AT-SPI de Python (gir1.2-atspi-2.0): ejecute scripts/install-deps" >&2; exit 1; }
  # A runtime folder of its own, set before the session starts: the accessibility bus that D-Bus
  # starts for the session puts its socket there (without one, in ~/.cache/at-spi, where two runs
  # side by side take each other's).
  CONSOLAWEB_ATSPI_CARPETA=$(mktemp -d)
  export CONSOLAWEB_ATSPI_CARPETA XDG_RUNTIME_DIR="$CONSOLAWEB_ATSPI_CARPETA"
  exec dbus-run-session -- "$0" --dentro "$@"
fi
shift

temporal="${CONSOLAWEB_ATSPI_CARPETA:?con_atspi.sh --dentro se ejecuta desde el propio con_atspi.sh}"
xvfb=""
terminar() {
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

# The accessibility bus, started by D-Bus on the first request; bounded, so a broken install fails here.
if ! timeout 20 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null; then
  echo "No arranca el bus de accesibilidad (org.a11y.Bus, at-spi2-core) en la sesión de D-Bus" >&2
  exit 1
fi

export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"$@"
