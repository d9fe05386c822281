// Dispatches listener cases through jsdom's DOM event dispatch, for the differential listener test.
// Usage: node listener_oracle.mjs <folder holding node_modules/jsdom> < cases
// Each input line: n, the n parent indices (-1 for none; a parent comes before its child), the n
//   user ids, the target, the event type, the listener count m, then per listener
//   user_id type_mask capture answer (answer bits: 1 stopPropagation, 2 stopImmediatePropagation,
//   4 preventDefault).
// Each listener is added, in table order, to every element whose user id it names, once for each
// type in its mask. The event is a cancelable bubbling event named "t<type>".
// Each output line: the result of dispatchEvent (1 or 0), the call count k, then per call
//   listener element phase.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { resolve } from 'node:path';

// Resolved as from a module in that folder, so its node_modules/ is searched.
const require = createRequire(resolve(process.argv[2], 'oracle.cjs'));
const { JSDOM } = require('jsdom');
const { window } = new JSDOM('');
const { document } = window;

const out = [];
for (const line of readFileSync(0, 'utf8').split('\n')) {
  if (!line.trim()) continue;
  const v = line.trim().split(/\s+/).map(Number);
  let at = 0;
  const n = v[at++];
  const parents = v.slice(at, at + n); at += n;
  const ids = v.slice(at, at + n); at += n;
  const target = v[at++];
  const type = v[at++];
  const m = v[at++];

  const elements = [];
  const index = new Map();
  for (let i = 0; i < n; ++i) {
    const el = document.createElement('div');
    elements.push(el);
    index.set(el, i);
    if (parents[i] >= 0) elements[parents[i]].appendChild(el);
  }

  const calls = [];
  for (let l = 0; l < m; ++l) {
    const [uid, mask, capture, answer] = v.slice(at, at + 4); at += 4;
    for (let i = 0; i < n; ++i) {
      if (ids[i] !== uid) continue;
      for (let t = 0; t < 32; ++t) {
        if (((mask >>> t) & 1) === 0) continue;
        elements[i].addEventListener(`t${t}`, (ev) => {
          calls.push(`${l} ${index.get(ev.currentTarget)} ${ev.eventPhase}`);
          if (answer & 4) ev.preventDefault();
          if (answer & 2) ev.stopImmediatePropagation();
          else if (answer & 1) ev.stopPropagation();
        }, { capture: capture === 1 });
      }
    }
  }

  const ev = new window.Event(`t${type}`, { bubbles: true, cancelable: true });
  const result = elements[target].dispatchEvent(ev);
  out.push([result ? 1 : 0, calls.length, ...calls].join(' '));
}
process.stdout.write(out.join('\n') + '\n');
