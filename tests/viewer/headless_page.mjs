// Headless Chromium for the preview page tests: the browser from a setting or PATH, and a
// page opened from a file with the network off, its errors and network requests collected.
import { createRequire } from 'node:module';
import { existsSync } from 'node:fs';
import { delimiter, join, resolve } from 'node:path';

// `--name value` pairs of the command line.
export function commandLineArgs() {
  return Object.fromEntries(process.argv.slice(2).reduce((pairs, a, i, all) =>
    (a.startsWith('--') ? [...pairs, [a.slice(2), all[i + 1]]] : pairs), []));
}

// A require() that finds the packages of the build's npm folder (the one that holds node_modules).
export function requireFrom(modules) {
  return createRequire(resolve(modules, '..', 'package.json'));
}

// Chromium from a setting, else from PATH (Debian installs /usr/bin/chromium).
function findChromium() {
  if (process.env.KELVANE_CHROMIUM) return process.env.KELVANE_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter))
    for (const name of ['chromium', 'chromium-browser', 'google-chrome'])
      if (existsSync(join(dir, name))) return join(dir, name);
  throw new Error('no chromium on PATH (set KELVANE_CHROMIUM)');
}

export function launchChromium(chromium) {
  return chromium.launch({
    executablePath: findChromium(),
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
           '--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
  });
}

// Opens a page file offline and waits until the page says it is ready.
export async function openPage(browser, file, viewport = { width: 900, height: 600 }) {
  const context = await browser.newContext({ offline: true, viewport });
  const network = [];
  await context.route('**/*', (route) => {
    const url = route.request().url();
    if (url.startsWith('file:') || url.startsWith('data:')) return route.continue();
    network.push(url);
    return route.abort();
  });
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto('file://' + file);
  try {
    await page.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
  } catch (e) {
    throw new Error(`${file} never became ready: ${e.message}\npage errors: ${JSON.stringify(errors)}`);
  }
  return { page, errors, network, context };
}
