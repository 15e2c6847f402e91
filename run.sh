#!/usr/bin/env bash
# Installs what is missing, builds the release client and server, and starts the client
# from Data/ with the options given, for example: ./run.sh -nomenu
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$root/Tools/packages.sh"
quill_install_packages
cmake -S "$root" -B "$root/build-release" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build-release" -j"$(nproc)" --target QuillEngine QuillServer
cd "$root/Data"
exec "$root/build-release/QuillEngine" "$@"
