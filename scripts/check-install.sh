#!/usr/bin/env bash
# Installs the build in the folder given (build/ by default) into a staging
# prefix and checks what lands there: the program, its module, a valid
# desktop entry that hands the program the addresses it opens, and the icon,
# nothing else. Run
# as root, it also starts the installed copy as an unprivileged user, who
# cannot write the program's folder, and checks that the history goes to
# that user's ~/.local/share/Kelvro/kv.dll, and that a second start hands
# its address over to the running copy and ends.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build="${1:-build}"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
chmod 755 "$stage"

cmake --install "$build" --prefix "$stage/usr" >/dev/null
libdir="$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")"
expected="$(printf '%s\n' usr/bin/kelvro "usr/$libdir/kelvro/kelvro-windows.so" \
  usr/share/applications/kelvro.desktop usr/share/icons/hicolor/scalable/apps/kelvro.svg | sort)"
installed="$(cd "$stage" && find . ! -type d | sed 's|^\./||' | sort)"
if [[ "$installed" != "$expected" ]]; then
  printf 'installed files differ from the expected ones:\n%s\n' "$(diff <(echo "$expected") <(echo "$installed"))" >&2
  exit 1
fi
entry="$stage/usr/share/applications/kelvro.desktop"
desktop-file-validate "$entry"
if [[ "$(grep '^Exec=' "$entry")" != "Exec=kelvro %U" ]]; then
  echo "install: the desktop entry does not hand its addresses to the program: $(grep '^Exec=' "$entry")" >&2
  exit 1
fi
echo "install: program, its module, desktop entry (Exec=kelvro %U) and icon, nothing else"

# The installed program finds its module from its own place alone: no path of
# the tree it was built in is left in what it runs (its debug information,
# which names the sources for a debugger, aside).
code="$stage/code-only"
objcopy --strip-debug "$stage/usr/bin/kelvro" "$code"
for tree in "$PWD" "$(cd "$build" && pwd)"; do
  if strings "$code" | grep -qF "$tree"; then
    echo "install: the program names the tree it was built in ($tree)" >&2
    exit 1
  fi
done
rm "$code"
echo "install: the program names no folder of the tree it was built in"

if [[ $(id -u) -ne 0 ]]; then
  echo "install: not root, so the installed copy is not started as another user"
  exit 0
fi
user_home="$stage/home"
mkdir -p "$user_home"
chown nobody "$user_home"
history="$user_home/.local/share/Kelvro/kv.dll"
as_user=(runuser -u nobody -- env -i HOME="$user_home" XDG_RUNTIME_DIR="$user_home" PATH=/usr/bin:/bin
         QT_QPA_PLATFORM=offscreen QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu)
# The first page's visit is saved as it opens. The session folder given is
# open to others, so the copy keeps its socket in the user's data folder.
"${as_user[@]}" timeout 60 "$stage/usr/bin/kelvro" >"$stage/run.log" 2>&1 &
program=$!
for _ in $(seq 120); do
  [[ -s "$history" ]] && break
  sleep 0.5
done
if [[ ! -s "$history" || -e "$stage/usr/bin/kv.dll" ]]; then
  kill "$program" 2>/dev/null || true
  echo "install: the installed copy did not keep its history in $history" >&2
  cat "$stage/run.log" >&2
  exit 1
fi
echo "install: an unprivileged user's history is in ~/.local/share/Kelvro/kv.dll"

# A second start with an address opens it in the running copy and ends.
page="file://$stage/second-start.html"
echo '<title>second start</title>' >"$stage/second-start.html"
handed_over=0
"${as_user[@]}" timeout 30 "$stage/usr/bin/kelvro" "$page" >"$stage/second.log" 2>&1 || handed_over=$?
for _ in $(seq 60); do
  grep -qF "$page" "$history" && break
  sleep 0.5
done
kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
if [[ $handed_over -ne 0 ]] || ! grep -qF "$page" "$history"; then
  echo "install: a second start (exit code $handed_over) did not hand its address to the running copy" >&2
  cat "$stage/run.log" "$stage/second.log" >&2
  exit 1
fi
echo "install: a second start hands its address to the running copy and ends"
