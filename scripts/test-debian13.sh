#!/usr/bin/env bash
# Builds Kelvro and runs its whole test suite on Debian 13 (Qt 6.8) from a
# Debian 12 machine, in a Debian 13 root made with debootstrap from the
# machine's own Debian archive.
#
#   bash scripts/test-debian13.sh              # build into build-debian13/, run the suite
#   bash scripts/test-debian13.sh COMMAND...   # run COMMAND in the root instead, in the clone
#
# The root lives outside the clone, in $KELVRO_DEBIAN13_ROOT
# (/var/cache/kelvro/debian13 unless set), so that later runs and other
# clones reuse it; it is checked to be whole first and made again when it is
# not. A run sees the clone at /src and builds into its build-debian13/
# folder. Everything the run mounts lives in a mount namespace of its own,
# so no mount outlives the run, however it ends; the tests get a network
# namespace of their own (loopback only), so that their Xvfb displays never
# meet the machine's. With KELVRO_DEBIAN13_DISPLAY=:N, a COMMAND is also
# given the machine's X display :N (for running the program by hand).
# Needs root (or sudo). Uses every core unless CMAKE_BUILD_PARALLEL_LEVEL
# and CTEST_PARALLEL_LEVEL say otherwise.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
clone="$(pwd -P)"

if [[ $(id -u) -ne 0 ]]; then
  exec sudo --preserve-env=KELVRO_DEBIAN13_ROOT,KELVRO_DEBIAN13_DISPLAY,CMAKE_BUILD_PARALLEL_LEVEL,CTEST_PARALLEL_LEVEL \
    bash "$clone/scripts/test-debian13.sh" "$@"
fi
export PATH="/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"

suite=trixie
root="${KELVRO_DEBIAN13_ROOT:-/var/cache/kelvro/debian13}"
# The same packages as scripts/build.sh's, under Debian 13's names.
packages=(cmake make g++ clang libclang-rt-19-dev qt6-base-dev qt6-base-dev-tools qt6-webengine-dev
          qt6-webengine-dev-tools libqt6svg6 libgl-dev xvfb xauth desktop-file-utils x11-utils poppler-utils)
# Written last when the root is made: a root without it, or made for another
# list of packages, is made again.
stamp_file=etc/kelvro-debian13-root
stamp="$suite: ${packages[*]}"

for tool in debootstrap unshare; do
  if ! command -v "$tool" >/dev/null; then
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y debootstrap util-linux
    break
  fi
done

# The archive this machine's own packages come from.
host_mirror() {
  local codename mirror
  codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
  mirror="$(apt-cache policy 2>/dev/null | awk -v want="$codename/main" '$3 == want { print $2; exit }')"
  if [[ -z "$mirror" ]]; then
    mirror="$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.sources 2>/dev/null |
              awk '/^deb / && !/security/ { print $2; exit } /^URIs:/ && !/security/ { print $2; exit }')"
  fi
  [[ -n "$mirror" ]] || { echo "debian13: no Debian archive in this machine's apt sources" >&2; exit 1; }
  echo "$mirror"
}

root_is_whole() {
  [[ -f "$root/$stamp_file" && "$(cat "$root/$stamp_file")" == "$stamp" ]] || return 1
  local file
  for file in usr/bin/cmake usr/bin/g++ usr/bin/xvfb-run usr/bin/ctest \
              usr/lib/x86_64-linux-gnu/cmake/Qt6WebEngineWidgets/Qt6WebEngineWidgetsConfig.cmake; do
    [[ -e "$root/$file" ]] || return 1
  done
  # dpkg lists every package left half installed or half removed.
  [[ -z "$(chroot "$root" dpkg --audit 2>&1)" ]]
}

# Removes a root, refusing when something is mounted inside it: that can
# only be a mount made by hand, and rm would reach through it.
remove_root() {
  local dir="$1"
  [[ -e "$dir" ]] || return 0
  if findmnt -rn -o TARGET | grep -qF -- "$dir/"; then
    echo "debian13: something is mounted under $dir; unmount it first" >&2
    exit 1
  fi
  rm -rf --one-file-system -- "$dir"
}

# Makes the root in a folder beside its place and moves it there when
# complete, so that an interrupted making never leaves a root that looks
# whole.
make_root() {
  local new="$root.new" mirror
  mirror="$(host_mirror)"
  echo "debian13: making the Debian 13 root in $root from $mirror"
  remove_root "$new"
  remove_root "$root"
  mkdir -p "$(dirname "$root")"
  debootstrap --variant=minbase "$suite" "$new" "$mirror"
  echo "deb $mirror $suite main" >"$new/etc/apt/sources.list"
  # Package scripts must not start services in the root.
  printf '#!/bin/sh\nexit 101\n' >"$new/usr/sbin/policy-rc.d"
  chmod 755 "$new/usr/sbin/policy-rc.d"
  unshare --mount --fork -- bash -euo pipefail -c '
    new="$1"; shift
    mount --make-rprivate /
    mount -t proc proc "$new/proc"
    mount --bind /dev "$new/dev"
    cp /etc/resolv.conf "$new/etc/resolv.conf"
    chroot "$new" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive \
      sh -ec "apt-get update; apt-get install -y \"\$@\"; apt-get clean" sh "$@"
  ' make-root "$new" "${packages[@]}"
  echo "$stamp" >"$new/$stamp_file"
  mv -T "$new" "$root"
  echo "debian13: root made ($(du -sh "$root" | cut -f1))"
}

# Runs hold the lock shared; making the root holds it alone, so that no
# root is removed under a run.
mkdir -p "$(dirname "$root")"
exec 9>"$root.lock"
flock -s 9
if ! root_is_whole; then
  flock -x 9
  root_is_whole || make_root
  flock -s 9
fi

if (($#)); then
  command=("$@")
else
  jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
  tests="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
  command=(bash -euo pipefail -c "
    export CMAKE_BUILD_PARALLEL_LEVEL=$jobs CTEST_PARALLEL_LEVEL=$tests
    cmake -S . -B build-debian13 -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVRO_BUILD_BENCH=ON
    cmake --build build-debian13
    (cd build-debian13 && ctest --output-on-failure --timeout 600)
    bash scripts/check-install.sh build-debian13")
fi

display="${KELVRO_DEBIAN13_DISPLAY:-}"
[[ -z "$display" || "$display" =~ ^:[0-9]+$ ]] || { echo "debian13: KELVRO_DEBIAN13_DISPLAY must look like :N" >&2; exit 2; }
# The namespaces end with their last process: the mounts go with them.
# --kill-child ends the run when this script is killed.
exec unshare --mount --net --pid --fork --kill-child -- bash -euo pipefail -c '
  root="$1" clone="$2" display="$3"; shift 3
  mount --make-rprivate /
  ip link set lo up
  mount -t proc proc "$root/proc"
  mount --bind /dev "$root/dev"
  mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
  mount -t tmpfs -o mode=1777 tmp "$root/tmp"
  mkdir -p "$root/src"
  mount --bind "$clone" "$root/src"
  environment=(PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
               HOME=/tmp/home XDG_RUNTIME_DIR=/tmp/runtime LANG=C.UTF-8 TERM="${TERM:-dumb}")
  if [[ -n "$display" ]]; then
    socket="/tmp/.X11-unix/X${display#:}"
    mkdir -p "$root/tmp/.X11-unix"
    touch "$root$socket"
    mount --bind "$socket" "$root$socket"
    environment+=(DISPLAY="$display")
  fi
  mkdir -p -m 700 "$root/tmp/home" "$root/tmp/runtime"
  exec chroot "$root" env -i "${environment[@]}" sh -c "cd /src && exec \"\$@\"" sh "$@"
' debian13 "$root" "$clone" "$display" "${command[@]}"
