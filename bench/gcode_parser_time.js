// The time a plain G-code parser (npm gcode-parser, parseStringSync) takes over an NC program,
// for the side-by-side figure of bench/post_side_by_side.sh. Not part of the build or the tests.
//   NODE_PATH=<folder with node_modules> node gcode_parser_time.js program.nc
const fs = require('fs');
const parser = require('gcode-parser');

const file = process.argv[2];
const readStart = process.hrtime.bigint();
const text = fs.readFileSync(file, 'latin1');
const parseStart = process.hrtime.bigint();
const lines = parser.parseStringSync(text);
const end = process.hrtime.bigint();
const ms = (from, to) => Number(to - from) / 1e6;
console.log(`gcode-parser: ${lines.length} lines, read ${ms(readStart, parseStart).toFixed(0)} ms, ` +
            `parseStringSync ${ms(parseStart, end).toFixed(0)} ms, both ${ms(readStart, end).toFixed(0)} ms`);
