#!/usr/bin/env node
// Authoring aid: compares the pinyin of rows/chengyu_base.tsv with the
// pinyin-pro dictionary (npm) and prints every row where they differ.
// Not part of the build or the tests; a difference is a prompt to look the
// idiom up, not a verdict (pinyin-pro guesses some polyphonic characters).
//
//     npm install --prefix /tmp/pinyin pinyin-pro
//     NODE_PATH=/tmp/pinyin/node_modules content/gen/pinyin_check.js [--from ID]
const fs = require('fs');
const path = require('path');
const { pinyin } = require('pinyin-pro');

const from = process.argv.indexOf('--from') > 0 ? Number(process.argv[process.argv.indexOf('--from') + 1]) : 0;
const file = path.join(__dirname, '..', 'rows', 'chengyu_base.tsv');
const lines = fs.readFileSync(file, 'utf8').split('\n').filter((l) => l.trim());
const head = lines[0].split('\t');
let differ = 0;
for (const line of lines.slice(1)) {
  const row = Object.fromEntries(line.split('\t').map((v, i) => [head[i], v]));
  if (Number(row.id) < from) continue;
  const theirs = pinyin(row.name, { toneSandhi: false, type: 'array' }).join(' ');
  if (theirs !== row.pinyin) {
    differ++;
    console.log(`${row.id}\t${row.name}\tours: ${row.pinyin}\tpinyin-pro: ${theirs}`);
  }
}
console.log(`${lines.length - 1} rows, ${differ} differ`);
