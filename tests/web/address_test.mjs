// The options a page address may carry: the seed and the camera become the game's own
// options, and anything that could smuggle in another option or split one value in two is
// refused before the game starts.
// Usage: node address_test.mjs ADDRESS_JS
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import vm from 'node:vm';

const scope = { URLSearchParams };
vm.runInNewContext(readFileSync(process.argv[2], 'utf8'), scope);
// Copied out: an array of the other realm is never deep-equal to one of this.
const parse = (search) => [...scope.oakArgumentsFromAddress(search)];

const taken = [
  ['', []],
  ['?other=1', []],
  ['?seed=12345&camera=8,96,8,0,25', ['--seed=12345', '--camera', '8', '96', '8', '0', '25']],
  ['?seed=-7', ['--seed=-7']],
  ['?camera=-8.5,.5,1e2,-90,25', ['--camera', '-8.5', '.5', '1e2', '-90', '25']],
];
for (const [search, expected] of taken) assert.deepEqual(parse(search), expected, search);

const refused = [
  '?seed=--data-dir', '?seed=1%20--data-dir%20/tmp', '?seed=', '?seed=0x10', '?seed=123456789012',
  '?camera=1,2,3,4', '?camera=1,2,3,4,5,6', '?camera=1,2,3,4,--data-dir', '?camera=1,2,3,4,5%20--x',
  '?camera=1,2,3,4,NaN', '?camera=1,2,,4,5',
];
for (const search of refused) assert.throws(() => parse(search), /address's (seed|camera)/, search);
console.log(`${taken.length} addresses taken, ${refused.length} refused`);
