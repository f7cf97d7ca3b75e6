#!/usr/bin/env bash
# Writes a screenshot of every screen and every level into build/screenshots/
# (landscape 1280x720, and portrait 720x1280 under portrait/): the game's own
# screenshot tour, in a window under Xvfb, with only banners filling.
set -euo pipefail
cd "$(dirname "$0")/.."
out=build/screenshots
rm -rf "$out"
mkdir -p "$out"
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
for shape in 1280x720 720x1280; do
  dir="$out"
  [ "$shape" = 1280x720 ] || dir="$out/portrait"
  data=$(mktemp -d)
  xvfb-run -a -s "-screen 0 1920x1920x24" build/bin/parkade --window "$shape" --data-dir "$data" \
    --ads-sim assets/ads/fill_banners.json --config-port "$(free_port)" --screenshot-tour "$dir" >"$data/run.log" 2>&1 || {
    tail -20 "$data/run.log" >&2
    exit 1
  }
  rm -rf "$data"
done
echo "$(find "$out" -name '*.png' | wc -l) screenshots in $out"
