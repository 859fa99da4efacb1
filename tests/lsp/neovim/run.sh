#!/bin/sh
# Runs Neovim's built-in LSP client against `knurl --lsp` on a copy of the fixture.
# Usage: run.sh KNURL_BINARY. Exits 77 (skipped) when nvim is not installed.
set -eu
command -v nvim >/dev/null 2>&1 || { echo "nvim is not installed: skipped"; exit 77; }
knurl=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/main.bmx" "$work/main.bmx"
"$knurl" --format=json "$work/main.bmx" >"$work/listing.json"
# Neovim's own files (log, state) stay in the scratch directory.
XDG_CACHE_HOME=$work XDG_STATE_HOME=$work XDG_DATA_HOME=$work \
KNURL=$knurl FIXTURE=$work/main.bmx LISTING=$work/listing.json \
    timeout 90 nvim --headless --clean -n -i NONE -c "luafile $here/client_test.lua"
