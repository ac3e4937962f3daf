// Names from the scene travel into the preview page's embedded JSON. A channel and a node
// named to close the data's <script> element and open one of their own must neither break
// the page nor run: the page loads without errors, shows the names as plain text, and the
// injected script never executes.
//
//   node preview_page_names_test.mjs --kelvane PATH --modules NODE_MODULES --examples DIR --work DIR
import { execFileSync } from 'node:child_process';
import { cpSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import assert from 'node:assert/strict';

import { commandLineArgs, launchChromium, openPage, requireFrom } from './headless_page.mjs';

const args = commandLineArgs();
const { chromium } = requireFrom(args.modules)('playwright-core');

const work = args.work;
rmSync(work, { recursive: true, force: true });
mkdirSync(work, { recursive: true });
cpSync(join(args.examples, 'bent_cylinder'), join(work, 'bent_cylinder'), { recursive: true });

const hostile = (what) => `${what}</script><script>window.injected = (window.injected || 0) + 1;</script>`;
const scene = JSON.parse(readFileSync(join(work, 'bent_cylinder', 'scene.json'), 'utf8'));
const channelName = hostile('bulge');
const nodeName = hostile('cylinder');
scene.channels[0].name = channelName;
scene.nodes[0].name = nodeName;
scene.modifier.nodes = [nodeName];
delete scene.output;
const scenePath = join(work, 'bent_cylinder', 'names.json');
writeFileSync(scenePath, JSON.stringify(scene));
const pagePath = join(work, 'names.html');
execFileSync(args.kelvane, ['view', scenePath, '-o', pagePath, '-q'], { stdio: ['ignore', 'pipe', 'pipe'] });

const browser = await launchChromium(chromium);
try {
  const { page, errors, network, context } = await openPage(browser, pagePath);
  assert.equal(await page.evaluate(() => window.injected), undefined, 'the injected script did not run');
  assert.equal(await page.locator('#channels td').first().textContent(), channelName, 'the channel name shows as text');
  const embedded = await page.evaluate(() => JSON.parse(document.getElementById('kelvane-meta').textContent));
  assert.equal(embedded.channels[0].name, channelName);
  assert.equal(embedded.nodes[0].name, nodeName);
  assert.deepEqual(errors, [], 'the page logged no errors');
  assert.deepEqual(network, [], 'the page asked the network for nothing');
  await context.close();
} finally {
  await browser.close();
}
assert.ok(!readFileSync(pagePath, 'utf8').includes(channelName), 'the name is not in the page as it stands');
console.log('preview page name checks passed');
