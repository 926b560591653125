// The reference the request matcher is compared with: the Ghostery
// adblocker's engine judges each request of a corpus with the same lists.
//
//   node oracle.mjs PACKAGE_FOLDER CORPUS LIST...
//
// PACKAGE_FOLDER holds the pinned package (node_modules/@ghostery/adblocker);
// CORPUS has one request a line: address, first party's address and type,
// separated by tabs. Prints one verdict a line, 1 for blocked, 0 for not;
// then, on standard error, the median and 99th percentile of one match.
import { createRequire } from 'node:module';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

const [packageFolder, corpusPath, ...listPaths] = process.argv.slice(2);
const require = createRequire(join(packageFolder, 'package.json'));
const { FiltersEngine, Request } = require('@ghostery/adblocker');

const lists = listPaths.map((path) => readFileSync(path, 'utf8')).join('\n');
const engine = FiltersEngine.parse(lists, { loadCosmeticFilters: false, enableCompression: false });

const times = [];
const verdicts = [];
for (const line of readFileSync(corpusPath, 'utf8').split('\n')) {
  if (line.length === 0) continue;
  const [url, sourceUrl, type] = line.split('\t');
  const start = process.hrtime.bigint();
  const { match } = engine.match(Request.fromRawDetails({ url, sourceUrl, type }));
  times.push(Number(process.hrtime.bigint() - start));
  verdicts.push(match ? '1' : '0');
}
process.stdout.write(verdicts.join('\n') + '\n');
times.sort((a, b) => a - b);
const at = (share) => (times[Math.min(times.length - 1, Math.floor(share * times.length))] / 1000).toFixed(2);
process.stderr.write(`oracle: ${times.length} requests, median ${at(0.5)} us, 99th percentile ${at(0.99)} us\n`);
