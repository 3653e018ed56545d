// Cross-check of the axis transform and extents fixtures against an independent G-code
// reader (npm gcode-parser), run by hand when the fixtures are written, never by the tests.
// With the reader installed in some folder (npm install gcode-parser):
//   NODE_PATH=<that folder>/node_modules node cross_check.js [fixture folder]
// For each program it checks that the transformed program's moves are the original's moves
// with X + 100 and Y * 2, and writes the program's extents as the reader sees them.
const fs = require('fs');
const path = require('path');
const parser = require('gcode-parser');

const here = process.argv[2] || __dirname;
const programs = ['demo_plate', 'demo_slot'];
const kTolerance = 0.0005;  // the transform writes three decimals
let failed = false;

function lines(file) {
  return fs.readFileSync(path.join(here, file), 'latin1').split(/\r\n|\n|\r/);
}

for (const name of programs) {
  const before = lines(name + '.nc');
  const after = lines(name + '_x100_y2.nc');
  if (before.length !== after.length) {
    console.error(name + ': the line counts differ');
    failed = true;
    continue;
  }
  const extents = {X: [Infinity, -Infinity], Y: [Infinity, -Infinity], Z: [Infinity, -Infinity]};
  before.forEach((line, n) => {
    const a = parser.parseLine(line).words;
    const b = parser.parseLine(after[n]).words;
    if (a.length !== b.length) {
      console.error(`${name} line ${n + 1}: the words differ`);
      failed = true;
      return;
    }
    a.forEach(([letter, value], k) => {
      if (extents[letter]) {
        extents[letter][0] = Math.min(extents[letter][0], value);
        extents[letter][1] = Math.max(extents[letter][1], value);
      }
      const expected = letter === 'X' ? value + 100 : letter === 'Y' ? value * 2 : value;
      const [letter2, value2] = b[k];
      if (letter2 !== letter || Math.abs(value2 - expected) > kTolerance) {
        console.error(`${name} line ${n + 1}: ${letter}${value} became ${letter2}${value2}, not ${expected}`);
        failed = true;
      }
    });
  });
  const out = ['X', 'Y', 'Z']
    .map((l) => (extents[l][0] === Infinity ? 'none none' : `${extents[l][0]} ${extents[l][1]}`))
    .join(' ');
  fs.writeFileSync(path.join(here, name + '_extents.txt'), out + '\n');
  console.log(name + ': ' + out);
}
process.exit(failed ? 1 : 0);
