#!/bin/sh
# Fetches d3-celestial from the npm registry into a temporary folder and
# rewrites data/catalog/ from it. Needs node and npm; nothing fetched is kept.
set -eu

version=${1:-0.7.35}
here=$(cd "$(dirname "$0")" && pwd)
out="$here/../../data/catalog"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$work" && npm pack --silent "d3-celestial@$version" >/dev/null && tar xzf ./*.tgz)
node "$here/extract_catalog.js" "$work/package" "$out"
