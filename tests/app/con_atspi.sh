#!/usr/bin/env bash
# Runs a test program the way a screen reader meets it: on its own X display (Xvfb, con_pantalla.sh)
# and its own D-Bus session, where the AT-SPI bus and registry start on demand, with Qt's AT-SPI
# bridge on. Each run has its own display number and bus, so it runs beside any other test.
# Before the program, --con-lector sets the bus's ScreenReaderEnabled, as a desktop does when it
# starts Orca (without it, as when Orca is started by hand: accessibility on, no screen reader
# said); --gestor runs a window manager on the display (con_pantalla.sh --gestor).
set -euo pipefail

case "${1:-}" in
  --dentro)
    shift
    temporal="${CONSOLAWEB_ATSPI_CARPETA:?con_atspi.sh --dentro se ejecuta desde el propio con_atspi.sh}"
    trap 'rm -rf "$temporal"' EXIT
    "$(dirname "$0")/con_pantalla.sh" ${CONSOLAWEB_ATSPI_GESTOR:+--gestor} "$0" --bus "$@"
    exit
    ;;
  --bus)
    shift
    # The accessibility bus, started by D-Bus on the first request; bounded, so a broken install fails here.
    if ! timeout 20 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null; then
      echo "No arranca el bus de accesibilidad (org.a11y.Bus, at-spi2-core) en la sesión de D-Bus" >&2
      exit 1
    fi
    if [ "${CONSOLAWEB_LECTOR_EN_MARCHA:-0}" = 1 ] &&
      ! timeout 20 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
        string:org.a11y.Status string:ScreenReaderEnabled variant:boolean:true >/dev/null; then
      echo "El bus de accesibilidad no toma ScreenReaderEnabled" >&2
      exit 1
    fi
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    exec "$@"
    ;;
esac

export CONSOLAWEB_LECTOR_EN_MARCHA=0
unset CONSOLAWEB_ATSPI_GESTOR
while true; do
  case "${1:-}" in
    --con-lector) CONSOLAWEB_LECTOR_EN_MARCHA=1 ;;
    --gestor) export CONSOLAWEB_ATSPI_GESTOR=1 ;;
    *) break ;;
  esac
  shift
done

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
# The bus's launcher keeps whether a screen reader runs in the desktop's settings: in memory, so
# that each run starts without one whatever the user's settings say, and what a test sets stays
# in its run (with dconf it would go to the home folder that runs side by side share).
export GSETTINGS_BACKEND=memory
exec dbus-run-session -- "$0" --dentro "$@"
