#!/usr/bin/env bash
# The import and the listing as a user runs them, each beside its floor
# measured in the same run:
#  - kivar-batch import of a retention file of N lines (default 1,000,000)
#    with varied contributors, dates and vouchers into a declaration of a
#    demo installation, timed with /usr/bin/time -v; its floor, the same rows
#    by a plain prepared insert in one transaction into a table without
#    indexes (kivar_bench_import, which also writes the file);
#  - kivar-batch ret-list of those rows into a file; its floor, the sqlite3
#    shell writing the same columns of the same rows, in the same order, to a file.
# CPU=0 pins every program to one core (taskset -c 0).
# Run by hand: bench/user_paths.sh [lines] [build folder]
set -euo pipefail
lines=${1:-1000000}
build=${2:-$(cd "$(dirname "$0")/.." && pwd)/build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pin=()
if [ -n "${CPU:-}" ]; then pin=(taskset -c "$CPU"); fi
export KIVAR_DB_PASSWORD=bench KIVAR_SYSDIR="$build"
timed() {  # label, command...: processor (user + system), elapsed and peak memory
  local label=$1; shift
  /usr/bin/time -f "%U %S %e %M" -o "$work/t" "${pin[@]}" "$@"
  read -r user sys elapsed kb <"$work/t"
  printf '%-36s processor %6.2f s  elapsed %6.2f s  peak %6.1f MB\n' "$label" >&2 \
    "$(echo "$user + $sys" | bc)" "$elapsed" "$(echo "scale=1; $kb / 1024" | bc)"
}

echo "== import of $lines varied lines"
KIVAR_BENCH_VARIADO=1 KIVAR_BENCH_ARCHIVO="$work/retenciones.txt" KIVAR_BENCH_SOLO_PISO=1 \
  "${pin[@]}" "$build/kivar_bench_import" "$lines" "$work" | sed 's/^/  /'
home="$work/inst/kivar"
mkdir -p "$work/inst"
"$build/kivar-batch" init "$home" --demo >/dev/null
export KIVAR_HOME="$home"
cuit=30500010912
key=(--reg 1 --year 2001 --month 5 --seq 0)
"$build/kivar-batch" agent-regimes "$cuit" --ret 1 >/dev/null
"$build/kivar-batch" ddjj-add "$cuit" --kind ret "${key[@]}" >/dev/null
timed "kivar-batch import" "$build/kivar-batch" import "$cuit" --kind ret "${key[@]}" --file "$work/retenciones.txt" \
  >"$work/import.log"
sed -n '3,4p' "$work/import.log"
"$build/kivar-batch" verify "$cuit"

echo "== listing of the declaration"
timed "floor: sqlite3 SELECT to a file" sqlite3 "$home/kivar.db" ".mode tabs" ".output $work/floor.txt" \
  "SELECT nroRet, cuitAgRet, fechaRet, sucursal, emision, importe FROM retenciones WHERE cuit='$cuit' AND \"año\"=2001 AND periodo=5 AND secuencia=0 AND quincena=0 AND nroReg=1 AND retencion=1 ORDER BY nroRet, rowid"
timed "kivar-batch ret-list to a file" "$build/kivar-batch" ret-list "$cuit" "${key[@]}" >"$work/list.txt"
echo "  $(wc -l <"$work/floor.txt") rows in the floor's file, $(wc -l <"$work/list.txt") lines in the listing"
