// SPDX-License-Identifier: Apache-2.0
// Parses an interchange with node-x12 into its object model (strict mode, as a
// converter would use it) and prints what it found, so that the run can be checked.
const fs = require('fs');
const { X12Parser } = require('node-x12');

const text = fs.readFileSync(process.argv[2], 'latin1');
const interchange = new X12Parser(true).parse(text);
let sets = 0;
let segments = 0;
for (const group of interchange.functionalGroups) {
  for (const set of group.transactions) {
    sets += 1;
    segments += set.segments.length;
  }
}
console.log(`${interchange.functionalGroups.length} groups, ${sets} transaction sets, ${segments} segments`);
