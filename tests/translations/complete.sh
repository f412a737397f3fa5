#!/usr/bin/env bash
# complete.sh LUPDATE SOURCE_ROOT TS_FILE... -- FOLDER...: fails when a text of the folders' sources has
# no finished translation in one of the language files.
set -euo pipefail
lupdate=$1 racine=$2
shift 2
fichiers=()
while [[ $# -gt 0 && $1 != -- ]]; do fichiers+=("$1"); shift; done
shift
[[ ${#fichiers[@]} -gt 0 ]] || { echo "FAIL: no language file given"; exit 1; }
copie=$(mktemp -d)
trap 'rm -rf "$copie"' EXIT
echec=0
for ts in "${fichiers[@]}"; do
  cp "$ts" "$copie/"
  cible="$copie/$(basename "$ts")"
  # The same gathering as `cmake --build build --target update_translations`, into the copy.
  "$lupdate" -I "$racine" -extensions cpp,h "$@" -tr-function-alias QT_TRANSLATE_NOOP+=TRADUISIBLE -locations none \
    -no-obsolete -ts "$cible" >/dev/null
  manque=$(grep -c 'type="unfinished"' "$cible" || true)
  if [[ $manque -ne 0 ]]; then
    echo "FAIL: $(basename "$ts"): $manque texts have no finished translation (run the update_translations target, then translate them):"
    grep -B2 'type="unfinished"' "$cible" | grep '<source>' | head -20
    echec=1
  else
    echo "$(basename "$ts"): every text has its translation"
  fi
done
exit $echec
