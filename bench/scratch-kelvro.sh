# Sourced by the kbench scripts: finds the harness ($KBENCH) and the built
# program, and copies the program into a scratch folder, since Kelvro keeps
# its history beside its executable and the build's own history must stay
# untouched. Sets top, kbench and scratch; the folder goes when the script
# ends.
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
kbench="${KBENCH:?set KBENCH to the kbench harness folder, see bench/README.md}"
[[ -x "$top/build/kelvro" ]] || { echo "build Kelvro first: bash scripts/build.sh" >&2; exit 2; }
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
# The program loads its windows from the module beside it.
cp "$top/build/kelvro" "$top/build/kelvro-windows.so" "$scratch/"
