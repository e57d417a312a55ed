#!/usr/bin/env bash
# The .deb that the tests in a chroot install: package.sh CPACK CONFIG WORKDIR OUTPUT. cpack
# builds it in WORKDIR; it is copied to OUTPUT, a name that the tests know before it is built.
set -euo pipefail
source "$(dirname "$0")/../../package/lib.sh"
deb=$(build_package "$1" "$2" DEB "$3")
cp "$deb" "$4.new" && mv "$4.new" "$4"
