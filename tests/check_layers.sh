#!/usr/bin/env bash
# Fails on an include that runs upward, on a layer's library linked to a library above it,
# and on a layer's library that compiles a file of another folder. The layers of src/, from
# the top:
#   app > print > log > config > text > host > base
# A file may include headers of its own folder and of the folders below it, never above; the
# library calltab_<layer> of CMakeLists.txt links only the libraries of the layers below it.
# An upward include of an inline function would link: only this check catches it.
set -euo pipefail
cd "$(dirname "$0")/.."
layers=(base host text config log print app)
rank() {
  local i
  for i in "${!layers[@]}"; do [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }; done
  echo -1
}
bad=0
while IFS= read -r file; do
  folder=${file#src/}
  folder=${folder%%/*}
  own=$(rank "$folder")
  if [ "$own" -lt 0 ]; then
    echo "check_layers: $file: the folder src/$folder is no layer"
    bad=1
    continue
  fi
  while IFS=: read -r line target; do
    included=${target%%/*}
    [ "$included" = "$target" ] && continue  # a header of the same folder named without one
    r=$(rank "$included")
    if [ "$r" -lt 0 ] || [ "$r" -gt "$own" ]; then
      echo "check_layers: $file:$line includes $target, which is not below src/$folder"
      bad=1
    fi
  done < <(grep -n -o -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' "$file" | sed -E 's/^([0-9]+):.*"([^"]+)"/\1:\2/')
done < <(find src -type f \( -name '*.h' -o -name '*.cc' \) | sort)
# Each target_link_libraries(...) of CMakeLists.txt as "target library...", comments left out.
while read -r target libraries; do
  own=$(rank "${target#calltab_}")
  [ "${target#calltab_}" != "$target" ] && [ "$own" -ge 0 ] || continue
  for library in $libraries; do
    [ "${library#calltab_}" != "$library" ] || continue  # not one of ours (Threads::Threads)
    r=$(rank "${library#calltab_}")
    if [ "$r" -lt 0 ] || [ "$r" -ge "$own" ]; then
      echo "check_layers: CMakeLists.txt: $target links $library, which is not a layer below it"
      bad=1
    fi
  done
done < <(sed 's/#.*//' CMakeLists.txt | tr '\n' ' ' | grep -o -E 'target_link_libraries\([^)]*\)' |
         sed -E 's/^target_link_libraries\(//; s/\)$//; s/(^| )(PUBLIC|PRIVATE|INTERFACE)( |$)/ /g')
# Each add_library(calltab_<layer> ...) compiles only files of its own folder: a file of
# another layer compiled into it would put that layer's code in its library, with no link.
while read -r target sources; do
  layer=${target#calltab_}
  [ "$layer" != "$target" ] && [ "$(rank "$layer")" -ge 0 ] || continue
  for source in $sources; do
    case $source in
      src/"$layer"/*) ;;
      src/*) echo "check_layers: CMakeLists.txt: $target compiles $source, which is not of src/$layer"; bad=1 ;;
    esac
  done
done < <(sed 's/#.*//' CMakeLists.txt | tr '\n' ' ' | grep -o -E 'add_library\([^)]*\)' |
         sed -E 's/^add_library\(//; s/\)$//; s/(^| )(STATIC|SHARED|OBJECT|INTERFACE)( |$)/ /g')
if [ "$bad" -ne 0 ]; then exit 1; fi
echo "check_layers: every include runs downward, and every layer compiles its own files and links only the layers below it"
