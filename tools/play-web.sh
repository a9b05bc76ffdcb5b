#!/usr/bin/env bash
# Installs what is needed, builds the game for a browser and serves build-web/web/ (the page, the
# module, the assets and the bundled server documents) on a loopback port; open the printed address.
# PORT picks the port (default: a free one). Ctrl-C stops the server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-deps.sh
bash tools/web/build.sh build-web >/dev/null
echo "Velinora in a browser, served from build-web/web:"
exec python3 tools/web/serve.py build-web/web "${PORT:-0}"
