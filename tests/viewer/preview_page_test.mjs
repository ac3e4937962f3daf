// Opens pages written by `kelvane view` in headless Chromium with the network off, drives
// them through their own controls and checks the screenshots: the mesh is drawn, the heat
// and mask colours and the display's red/green/blue lines appear when switched on, and the
// page logs no errors and asks the network for nothing.
//
//   node preview_page_test.mjs --kelvane PATH --modules NODE_MODULES --examples DIR --work DIR [--shots DIR]
import { execFileSync } from 'node:child_process';
import { cpSync, mkdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import assert from 'node:assert/strict';

import { commandLineArgs, launchChromium, openPage, requireFrom } from './headless_page.mjs';

const args = commandLineArgs();
const require = requireFrom(args.modules);
const { chromium } = require('playwright-core');
const { PNG } = require('pngjs');

function kelvane(...argv) {
  return execFileSync(args.kelvane, argv, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
}

// Pixels of a PNG screenshot: counts of those that pass a test, inside a region.
function countPixels(png, test, region = { x0: 0, y0: 0, x1: png.width, y1: png.height }) {
  let n = 0;
  for (let y = region.y0; y < region.y1; ++y)
    for (let x = region.x0; x < region.x1; ++x) {
      const i = (y * png.width + x) * 4;
      if (test(png.data[i], png.data[i + 1], png.data[i + 2])) ++n;
    }
  return n;
}
const background = [0x1e, 0x22, 0x27];
const isBackground = (r, g, b) => Math.abs(r - background[0]) + Math.abs(g - background[1]) + Math.abs(b - background[2]) < 12;
// Colours of the ramp (blue-red-yellow): strongly red, with little blue.
const isRamp = (r, g, b) => r > 120 && b < r * 0.45;
const isGrey = (r, g, b) => Math.max(r, g, b) - Math.min(r, g, b) < 40 && r > 60;
const isPure = (channel) => (...rgb) => rgb[channel] > 150 && rgb.every((v, k) => k === channel || v < 90);

// With --shots DIR every screenshot is also kept there, to look at.
let shots = 0;
async function screenshot(page) {
  const bytes = await page.screenshot();
  if (args.shots) writeFileSync(join(args.shots, `shot-${++shots}.png`), bytes);
  return PNG.sync.read(bytes);
}

const work = args.work;
rmSync(work, { recursive: true, force: true });
mkdirSync(work, { recursive: true });
cpSync(join(args.examples, 'bent_cylinder'), join(work, 'bent_cylinder'), { recursive: true });
// The example as it is, and with the mask display on the colour ramp.
const example = join(work, 'bent_cylinder', 'scene.json');
const greyPage = join(work, 'grey.html');
kelvane('view', example, '-o', greyPage, '-q');
// The example with its display on (frames, vectors, the mask on the colour ramp) and a
// stroke that paints the mask down along one side of the cylinder.
const shown = JSON.parse(readFileSync(example, 'utf8'));
Object.assign(shown.modifier.parameters, { ColorPaintDisplay: 1, DisplayReferenceTransforms: 1, DisplayVertexVectors: 1 });
shown.paint = [{ channel: 1, target: 1,
                 strokes: [{ points: [[1, 0, 1], [1, 0, 2], [1, 0, 3]], radius: 0.8, strength: 1, falloff: 'constant' }] }];
const scene = join(work, 'bent_cylinder', 'shown.json');
writeFileSync(scene, JSON.stringify(shown));
const pagePath = join(work, 'preview.html');
kelvane('view', scene, '-o', pagePath, '-q');
assert.ok(statSync(pagePath).size > 100000, 'the page holds three.js and the data');

const meshRegion = { x0: 320, y0: 0, x1: 900, y1: 600 };  // right of the panel
const browser = await launchChromium(chromium);
try {
  const { page, errors, network, context } = await openPage(browser, pagePath);

  // Step to frame 12 through the slider, as a user would.
  await page.locator('#frame').fill('12');
  assert.equal(await page.locator('#frame-label').textContent(), 'frame 12');
  const plain = await screenshot(page);
  const drawn = countPixels(plain, (r, g, b) => !isBackground(r, g, b), meshRegion);
  assert.ok(drawn > 5000, `the mesh covers ${drawn} pixels at frame 12`);
  assert.ok(countPixels(plain, isRamp, meshRegion) < drawn * 0.01, 'the plain mesh is not coloured');
  assert.ok(countPixels(plain, isGrey, meshRegion) > drawn * 0.5, 'the plain mesh is grey');

  // The bulge moves the mesh away from the animation below it: the heat colours show.
  await page.locator('#show-heat').check();
  assert.equal(await page.locator('#heat-scale').isVisible(), true, 'the heat scale shows');
  const heat = await screenshot(page);
  assert.ok(countPixels(heat, isRamp, meshRegion) > 1000, 'the displacement shows in ramp colours');

  // The painted mask of the chosen target in the ramp colours: yellow where unpainted,
  // dark blue where the stroke took it to 0.
  await page.locator('#show-mask').check();
  assert.equal(await page.locator('#show-heat').isChecked(), false, 'mask and heat exclude each other');
  const mask = await screenshot(page);
  assert.ok(countPixels(mask, isRamp, meshRegion) > drawn * 0.3, 'the mask colours show');
  const isDarkBlue = (r, g, b) => b > 60 && b > 2 * r && b > 2 * g;
  assert.ok(countPixels(mask, isDarkBlue, meshRegion) > 200, 'the painted region shows dark blue');
  await page.locator('#show-mask').uncheck();

  // The display's lines: reference frames in red, green and blue; limited to one vertex
  // they shrink to that vertex's three axes.
  const lines = async () => {
    const png = await screenshot(page);
    return [0, 1, 2].map((k) => countPixels(png, isPure(k), meshRegion));
  };
  const before = await lines();
  await page.locator('#show-reference-frames').check();
  const all = await lines();
  for (const k of [0, 1, 2]) assert.ok(all[k] > before[k] + 300, `axis ${k} lines drawn: ${before[k]} -> ${all[k]}`);
  await page.locator('#limit-vertex').fill('5');
  await page.locator('#limit-overlays').check();
  const one = await lines();
  for (const k of [0, 1, 2]) assert.ok(one[k] < all[k] / 4, `one vertex's axis ${k}: ${one[k]} of ${all[k]}`);
  await page.locator('#limit-overlays').uncheck();
  await page.locator('#show-reference-frames').uncheck();
  // Vertex vectors in the display's orange-yellow.
  const isVector = (r, g, b) => r > 200 && g > 140 && g < 230 && b < 60;
  const noVectors = countPixels(await screenshot(page), isVector, meshRegion);
  await page.locator('#show-vectors').check();
  const vectors = countPixels(await screenshot(page), isVector, meshRegion);
  assert.ok(vectors > noVectors + 50, `vertex vectors drawn: ${noVectors} -> ${vectors}`);
  await page.locator('#show-vectors').uncheck();

  // The channel's weight at this frame (WeightList keyed 0 -> 1 over frames 0..8).
  assert.equal(await page.locator('#channels td.weight').first().textContent(), '1.000');

  // Playing advances the frame at the scene's frame rate.
  await page.locator('#play').click();
  await page.waitForFunction(() => document.getElementById('frame-label').textContent !== 'frame 12', null,
                             { timeout: 5000 });
  await page.locator('#play').click();

  assert.deepEqual(errors, [], 'the page logged no errors');
  assert.deepEqual(network, [], 'the page asked the network for nothing');
  await context.close();

  // Without ColorPaintDisplay the mask shows in grey levels, as the modifier shows it.
  const grey = await openPage(browser, greyPage);
  await grey.page.locator('#show-mask').check();
  const greyMask = await screenshot(grey.page);
  assert.ok(countPixels(greyMask, isRamp, meshRegion) < 100, 'no ramp colours without ColorPaintDisplay');
  assert.deepEqual(grey.errors, [], 'the grey page logged no errors');
  await grey.context.close();

  await checkUpAndFraming(browser);
} finally {
  await browser.close();
}
console.log('preview page checks passed');

// The mesh's pixels right of the panel: their bounding box and the widths of its top and
// bottom rows.
function meshShape(png, left) {
  let x0 = png.width, x1 = -1, y0 = png.height, y1 = -1;
  const rows = new Map();
  for (let y = 0; y < png.height; ++y)
    for (let x = left; x < png.width; ++x) {
      const i = (y * png.width + x) * 4;
      if (isBackground(png.data[i], png.data[i + 1], png.data[i + 2])) continue;
      x0 = Math.min(x0, x); x1 = Math.max(x1, x); y0 = Math.min(y0, y); y1 = Math.max(y1, y);
      const row = rows.get(y) || [x, x];
      rows.set(y, [Math.min(row[0], x), Math.max(row[1], x)]);
    }
  const widthOver = (from, to) => {
    let widest = 0;
    for (let y = Math.round(from); y <= Math.round(to); ++y) if (rows.has(y)) widest = Math.max(widest, rows.get(y)[1] - rows.get(y)[0]);
    return widest;
  };
  const band = (y1 - y0) * 0.15;
  return { x0, x1, y0, y1, width: x1 - x0, height: y1 - y0, top: widthOver(y0, y0 + band), bottom: widthOver(y1 - band, y1) };
}

// A UV sphere of about 2000 vertices, as OBJ text.
function sphereObj(rings, segments, radius) {
  const lines = ['v 0 0 ' + radius];
  for (let r = 1; r < rings; ++r)
    for (let s = 0; s < segments; ++s) {
      const a = Math.PI * r / rings, b = 2 * Math.PI * s / segments;
      lines.push(`v ${radius * Math.sin(a) * Math.cos(b)} ${radius * Math.sin(a) * Math.sin(b)} ${radius * Math.cos(a)}`);
    }
  lines.push('v 0 0 ' + -radius);
  const ring = (r, s) => 2 + (r - 1) * segments + (s % segments);
  const last = 2 + (rings - 1) * segments;
  for (let s = 0; s < segments; ++s) {
    lines.push(`f 1 ${ring(1, s)} ${ring(1, s + 1)}`);
    for (let r = 1; r < rings - 1; ++r) lines.push(`f ${ring(r, s)} ${ring(r + 1, s)} ${ring(r + 1, s + 1)} ${ring(r, s + 1)}`);
    lines.push(`f ${ring(rings - 1, s + 1)} ${ring(rings - 1, s)} ${last}`);
  }
  return lines.join('\n') + '\n';
}

// Up is +z unless the page is told otherwise: the example stands upright with its fixed base
// at the bottom (at the last frame the bent-over top is wide, the base narrow), turned about
// z as well; with --up y it lies on its side until the page's control says z. The camera
// keeps every vertex of every frame in view, a 2k-vertex sphere too, at 1280x800.
async function checkUpAndFraming(browser) {
  const viewport = { width: 1280, height: 800 };
  const scenes = join(work, 'bent_cylinder');
  const turned = JSON.parse(readFileSync(example, 'utf8'));
  turned.nodes.find((n) => n.name === 'cylinder').transform = { rotate: [0, 0, 90] };
  writeFileSync(join(scenes, 'turned.json'), JSON.stringify(turned));
  writeFileSync(join(scenes, 'ball.obj'), sphereObj(40, 50, 3));
  writeFileSync(join(scenes, 'ball.json'), JSON.stringify({
    nodes: [{ name: 'ball', obj: 'ball.obj' }], modifier: { nodes: ['ball'] }, frames: { start: 0, end: 0 } }));
  const pages = {};
  for (const [name, scene, ...flags] of [['upright', 'scene.json'], ['turned', 'turned.json'],
                                         ['yUp', 'scene.json', '--up', 'y'], ['ball', 'ball.json']]) {
    pages[name] = join(work, name + '.html');
    kelvane('view', join(scenes, scene), '-o', pages[name], '-q', ...flags);
  }
  const open = async (name) => {
    const opened = await openPage(browser, pages[name], viewport);
    const left = Math.ceil(await opened.page.evaluate(() => document.getElementById('panel').getBoundingClientRect().right));
    const shape = async (frame) => {
      await opened.page.locator('#frame').fill(String(frame));
      return meshShape(await screenshot(opened.page), left + 1);
    };
    const inView = (s, label) => assert.ok(s.x0 > left + 2 && s.x1 < viewport.width - 3 && s.y0 > 2 && s.y1 < viewport.height - 3,
                                          `${label}: the mesh (${JSON.stringify(s)}) stays inside the view right of x ${left}`);
    return { ...opened, shape, inView };
  };

  for (const name of ['upright', 'turned']) {
    const p = await open(name);
    assert.equal(await p.page.locator('#up-axis').inputValue(), 'z');
    const straight = await p.shape(0);
    assert.ok(straight.height > 2 * straight.width, `${name} frame 0 stands upright: ${JSON.stringify(straight)}`);
    p.inView(straight, `${name} frame 0`);
    const bent = await p.shape(23);
    assert.ok(bent.top > 1.5 * bent.bottom, `${name} frame 23 has its fixed base at the bottom: ${JSON.stringify(bent)}`);
    p.inView(bent, `${name} frame 23`);
    assert.deepEqual(p.errors, [], `the ${name} page logged no errors`);
    await p.context.close();
  }

  const y = await open('yUp');
  assert.equal(await y.page.locator('#up-axis').inputValue(), 'y');
  const lying = await y.shape(0);
  assert.ok(lying.width > 2 * lying.height, `with --up y the z-up example lies on its side: ${JSON.stringify(lying)}`);
  y.inView(lying, '--up y');
  await y.page.locator('#up-axis').selectOption('z');
  const stood = await y.shape(0);
  assert.ok(stood.height > 2 * stood.width, `the page's up control stands it upright: ${JSON.stringify(stood)}`);
  y.inView(stood, 'up control');
  await y.context.close();

  const ball = await open('ball');
  const round = await ball.shape(0);
  ball.inView(round, 'the sphere');
  assert.ok(Math.abs(round.width - round.height) < 0.1 * round.height && round.height > viewport.height / 2,
            `the sphere is round and fills the view: ${JSON.stringify(round)}`);
  await ball.context.close();
}
