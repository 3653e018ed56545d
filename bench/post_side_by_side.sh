#!/bin/sh
# Posting 1,000,000 records with the shipped ISO burning post beside a plain G-code parser
# (npm gcode-parser, parseStringSync) reading the program the post wrote, taken in turns so
# that both see the same load. The parser is installed outside the repository:
#   npm install --prefix <folder> gcode-parser@2.2
#   bench/post_side_by_side.sh <folder> [rounds]
# Run from the source folder after `cmake --build --preset bench`.
set -eu
parser_folder=$1
rounds=${2:-3}
program=$(mktemp --suffix=.nc)
trap 'rm -f "$program"' EXIT
i=0
while [ "$i" -lt "$rounds" ]; do
    TOLMARA_BENCH_KEEP_NC=$program build-bench/bin/bench_post_run \
        --benchmark_filter='BM_PostMillionRecords/1000000' 2>/dev/null | grep BM_Post
    NODE_PATH=$parser_folder/node_modules node bench/gcode_parser_time.js "$program"
    i=$((i + 1))
done
