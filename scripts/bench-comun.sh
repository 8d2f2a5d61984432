# Sourced by scripts/bench*: builds with the benchmarks and starts a private MariaDB server (stopped
# when the script exits). Sets raiz, build, datos, banco (the benchmarks' program, whose first argument
# picks the benchmark) and the CONSOLAWEB_MYSQL_* variables the benchmarks read.
raiz=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${CONSOLAWEB_BUILD:-$raiz/build}"
"$raiz/scripts/install-deps"
"$raiz/scripts/build" -DCONSOLAWEB_BENCH=ON
banco="$build/bench/consolaweb-bench"
datos="$build/mariadb-bench"
trap '"$raiz/scripts/mariadb" stop "$datos"' EXIT
"$raiz/scripts/mariadb" start "$datos"
export CONSOLAWEB_MYSQL_SOCKET="$datos/mysqld.sock"
export CONSOLAWEB_MYSQL_USUARIO=consolaweb CONSOLAWEB_MYSQL_CLAVE=consolaweb
