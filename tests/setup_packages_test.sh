#!/usr/bin/env bash
# scripts/setup installs exactly the packages dpkg does not report installed, whatever becomes of
# dpkg-query itself: one ended by SIGPIPE after its answer (as a reader that stops early would end it
# under pipefail) still counts as an answer.
# Usage: setup_packages_test.sh PATH_TO_scripts/setup
set -euo pipefail
setup=$1
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT
# The fake dpkg-query: cmake is not installed, g++ was removed (its config kept), ninja-build answers and
# then dies of SIGPIPE, every other package answers installed.
cat >"$fake/dpkg-query" <<'FAKE'
#!/usr/bin/env bash
p=${!#}
case "$p" in
  cmake) echo "dpkg-query: no packages found matching $p" >&2; exit 1 ;;
  g++) printf 'deinstall ok config-files' ;;
  ninja-build) printf 'install ok installed'; kill -PIPE $$ ;;
  *) printf 'install ok installed' ;;
esac
FAKE
printf '#!/bin/sh\nexec "$@"\n' >"$fake/sudo"
printf '#!/bin/sh\necho "$*" >>"%s/apt-get.calls"\n' "$fake" >"$fake/apt-get"
chmod +x "$fake"/dpkg-query "$fake"/sudo "$fake"/apt-get
PATH="$fake:$PATH" bash "$setup" --no-build >"$fake/out" 2>&1 || { echo "setup failed:"; cat "$fake/out"; exit 1; }
touch "$fake/apt-get.calls"
installed=$(sed -n 's/^install .*--no-install-recommends //p' "$fake/apt-get.calls")
if [ "$installed" != "cmake g++" ]; then
  echo "installed '$installed', expected 'cmake g++'; setup said:"
  cat "$fake/out"
  exit 1
fi
