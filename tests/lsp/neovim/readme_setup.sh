#!/bin/sh
# Runs one of the README's Neovim set-ups as the user's init.lua, with `knurl` found on PATH, and
# checks with readme_test.lua that it works. Usage: readme_setup.sh KNURL_BINARY VERSION, where
# VERSION names the README's snippet ("0.10" or "0.7"). Exits 77 (skipped) when nvim is not
# installed or is older than the snippet needs.
set -eu
command -v nvim >/dev/null 2>&1 || { echo "nvim is not installed: skipped"; exit 77; }
knurl=$1
version=$2
here=$(cd "$(dirname "$0")" && pwd)
readme=$here/../../../README.md
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The lua block after the heading "**Neovim VERSION ...".
awk -v heading="**Neovim $version " '
    index($0, heading) == 1 { found = 1; next }
    found && /^```lua$/ { inside = 1; next }
    inside && /^```$/ { exit }
    inside { print }
' "$readme" >"$work/init.lua"
[ -s "$work/init.lua" ] || { echo "no Neovim $version set-up in the README"; exit 1; }
mkdir "$work/bin" "$work/project"
ln -s "$(cd "$(dirname "$knurl")" && pwd)/$(basename "$knurl")" "$work/bin/knurl"
cp "$here/main.bmx" "$work/project/main.bmx"
"$knurl" --format=json "$work/project/main.bmx" >"$work/listing.json"
cd "$work/project"
PATH=$work/bin:$PATH XDG_CONFIG_HOME=$work XDG_CACHE_HOME=$work XDG_STATE_HOME=$work \
XDG_DATA_HOME=$work NEEDS=$version INIT=$work/init.lua LISTING=$work/listing.json \
    timeout 90 nvim --headless -u "$work/init.lua" -i NONE -n \
    -c "luafile $here/readme_test.lua" main.bmx
