#!/usr/bin/env bash
# Installs the ad blocker's reference engine (JavaScript alone, for the
# differential test) at the version its lock file pins, into the build
# folder given (build/ by default); again only when the lock file changed.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
oracle="${1:-build}/adblock-oracle"
if ! cmp -s tests/adblock-oracle/package-lock.json "$oracle/package-lock.json" || [[ ! -d $oracle/node_modules ]]; then
  mkdir -p "$oracle"
  cp tests/adblock-oracle/package.json tests/adblock-oracle/package-lock.json "$oracle/"
  (cd "$oracle" && npm ci --no-audit --no-fund --loglevel=error)
fi
