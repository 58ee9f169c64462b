# Folder trees for the batch benchmarks: copies of one small picture, made once and kept.
# Sourced by bench/stress and bench/batch-scaling.

# make_flat ROOT SAMPLE COUNT: one folder of COUNT copies; prints its path.
make_flat() {
  local tree=$1/flat-$3
  [[ -d $tree ]] || copy_sample "$2" "$tree" "$3"
  echo "$tree"
}

# make_deep ROOT SAMPLE DEPTH PER_LEVEL: a chain of DEPTH nested folders with PER_LEVEL copies
# in each; prints the top folder's path.
make_deep() {
  local tree=$1/deep-$3x$4 folder level
  if [[ ! -d $tree ]]; then
    folder=$tree
    for ((level = 0; level < $3; level++)); do
      folder=$folder/d
      copy_sample "$2" "$folder" "$4"
    done
  fi
  echo "$tree"
}

copy_sample() {
  local sample=$1 folder=$2 count=$3 i
  mkdir -p "$folder"
  for ((i = 0; i < count; i++)); do cp "$sample" "$folder/p$i.${sample##*.}"; done
}
