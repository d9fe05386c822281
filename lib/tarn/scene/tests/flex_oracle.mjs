// Lays out flex cases with yoga-layout, for the differential flex test.
// Usage: node flex_oracle.mjs <folder holding node_modules/yoga-layout> [--bench rounds] < cases
// Each input line: direction justify align_items align_content wrap main_gap cross_gap
//   pad_left pad_top pad_right pad_bottom width height count, then per item
//   basis cross grow shrink_per_mille min_main max_main (max 0 = none).
// Each output line: left top width height of every item, unrounded. With --bench, prints instead
// the seconds one round of layouts over all cases takes, each round laying every container out
// again at a width 1 px wider or narrower than the round before (yoga skips clean trees).
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const mod = await import(pathToFileURL(join(process.argv[2], 'node_modules/yoga-layout/dist/src/index.js')).href);
const Yoga = mod.default;
const { Align, Direction, Edge, FlexDirection, Gutter, Justify, Wrap, PositionType, Overflow, Display } = mod;

const directions = [FlexDirection.Row, FlexDirection.RowReverse, FlexDirection.Column, FlexDirection.ColumnReverse];
const justify = [Justify.FlexStart, Justify.FlexEnd, Justify.Center, Justify.SpaceBetween, Justify.SpaceAround,
  Justify.SpaceEvenly];
const alignItems = { 0: Align.FlexStart, 1: Align.FlexStart, 2: Align.FlexEnd, 3: Align.Center, 4: Align.Stretch };
const alignContent = [Align.FlexStart, Align.FlexEnd, Align.Center, Align.Stretch, Align.SpaceBetween,
  Align.SpaceAround, Align.SpaceEvenly];
const wraps = [Wrap.NoWrap, Wrap.Wrap, Wrap.WrapReverse];

const config = Yoga.Config.create();
config.setPointScaleFactor(0);  // no pixel rounding: the test wants the exact values

function setCommon(node) {
  node.setPositionType(PositionType.Relative);
  node.setDisplay(Display.Flex);
  node.setOverflow(Overflow.Visible);
  for (const e of [Edge.Left, Edge.Top, Edge.Right, Edge.Bottom]) {
    node.setMargin(e, 0);
    node.setBorder(e, 0);
  }
}

const bench = process.argv[3] === '--bench' ? Number(process.argv[4]) : 0;
const roots = [];
const out = [];
for (const line of readFileSync(0, 'utf8').split('\n')) {
  if (!line.trim()) continue;
  const v = line.trim().split(/\s+/).map(Number);
  const [dir, just, ai, ac, wrap, mgap, cgap, pl, pt, pr, pb, w, h, n] = v;
  const row = dir < 2;
  const root = Yoga.Node.create(config);
  setCommon(root);
  root.setFlexDirection(directions[dir]);
  root.setJustifyContent(justify[just]);
  root.setAlignItems(alignItems[ai]);
  root.setAlignContent(alignContent[ac]);
  root.setFlexWrap(wraps[wrap]);
  root.setGap(row ? Gutter.Column : Gutter.Row, mgap);
  root.setGap(row ? Gutter.Row : Gutter.Column, cgap);
  root.setPadding(Edge.Left, pl);
  root.setPadding(Edge.Top, pt);
  root.setPadding(Edge.Right, pr);
  root.setPadding(Edge.Bottom, pb);
  root.setWidth(w);
  root.setHeight(h);
  const kids = [];
  for (let i = 0; i < n; ++i) {
    const [basis, cross, grow, shrink, min, max] = v.slice(14 + 6 * i, 20 + 6 * i);
    const k = Yoga.Node.create(config);
    setCommon(k);
    for (const e of [Edge.Left, Edge.Top, Edge.Right, Edge.Bottom]) k.setPadding(e, 0);
    k.setAlignSelf(Align.Auto);
    k.setFlexBasis(basis);
    k.setFlexGrow(grow);
    k.setFlexShrink(shrink / 1000);
    k.setWidthAuto();
    k.setHeightAuto();
    // The cross size is a minimum so that stretch still applies to the item.
    if (row) {
      k.setMinWidth(min);
      if (max > 0) k.setMaxWidth(max); else k.setMaxWidth(undefined);
      k.setMinHeight(cross);
      k.setMaxHeight(undefined);
    } else {
      k.setMinHeight(min);
      if (max > 0) k.setMaxHeight(max); else k.setMaxHeight(undefined);
      k.setMinWidth(cross);
      k.setMaxWidth(undefined);
    }
    root.insertChild(k, i);
    kids.push(k);
  }
  root.calculateLayout(w, h, Direction.LTR);
  if (bench) {
    roots.push([root, w, h]);
    continue;
  }
  const nums = [];
  for (const k of kids) {
    const l = k.getComputedLayout();
    nums.push(l.left, l.top, l.width, l.height);
  }
  out.push(nums.join(' '));
  root.freeRecursive();
}
if (bench) {
  const start = process.hrtime.bigint();
  for (let r = 1; r <= bench; ++r) {
    for (const [root, w, h] of roots) {
      root.setWidth(w + (r & 1));
      root.calculateLayout(w + (r & 1), h, Direction.LTR);
    }
  }
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  process.stdout.write(`${seconds / bench}\n`);
} else {
  process.stdout.write(out.join('\n') + '\n');
}
