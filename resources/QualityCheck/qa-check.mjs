#!/usr/bin/env node
// Seitenprüfung: prüft eine Seite, eine ganze Website oder einen Text (TEXTE.md)
// und gibt als letzte Zeile, die mit "{" beginnt, einen JSON-Bericht aus:
//   {"ok":…, "pages":[…], "issues":[{"level","page","device","text"}], "screens":[…]}
//
// Aufruf:
//   node qa-check.mjs --project <Projektordner> --page <Datei im Projekt> --out <Ordner> [--engine <Ordner>]
//   node qa-check.mjs --dir <Website-Ordner> --out <Ordner> [--engine <Ordner>]
//   weitere Angaben: --zeit <Sekunden> (Zeitrahmen, Standard 120), --browser <Pfad zu Chromium/Chrome>
//
// Seiten werden in Chromium bei 390 px (Handy) und 1440 px (Desktop) geöffnet. Bilder landen im
// Ausgabeordner, Ausschnitte als "390-*.png" und "1440-*.png" im Unterordner "teile".
// Exit-Status: 0 ohne Fehler, 1 mit Fehlern, 2 wenn die Prüfung nicht laufen konnte (dann ohne Bericht).

import fs from 'node:fs';
import fsp from 'node:fs/promises';
import http from 'node:http';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const DEVICES = [
  { name: '390', viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
  { name: '1440', viewport: { width: 1440, height: 900 }, deviceScaleFactor: 1, isMobile: false, hasTouch: false },
];
const SITE_FOLDERS = ['dist', 'build', 'out', 'public', 'site', 'docs', '.'];
const LIMITS = { pages: 25, cutsStartPage: 4, cutsPerPage: 2, cutsTotal: 40, examples: 3, shotHeight: 12000 };
// The pages come from agents: the browser keeps its sandbox, which Chromium cannot use as root.
const BROWSER_SANDBOX = process.getuid?.() !== 0;
const BROWSER_ARGS = [
  '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--disable-dev-shm-usage',
];
const BROWSER_NAMES = ['chromium', 'chromium-browser', 'google-chrome-stable', 'google-chrome', 'chrome'];

const PLACEHOLDERS = [
  /lorem ipsum|dolor sit amet/i,
  /\b(?:TODO|TBD|FIXME)\b/,
  /\bX{3,}\b/,
  /\{\{[^}\n]{0,40}\}\}/,
  /\[[^\]\n]{0,40}(?:platzhalter|einfügen|ergänzen|folgt)[^\]\n]{0,40}\]/i,
  /platzhalter|blindtext|beispieltext|musterfirma|max mustermann|ihr text hier|text folgt/i,
];
const PHRASES = [
  'maßgeschneidert', 'auf das nächste level', 'ganzheitlich', 'innovative lösung', 'lösungen aus einer hand',
  'ihr zuverlässiger partner', 'qualität steht', 'mit leidenschaft', 'herzlich willkommen', 'mehr erfahren',
  'state of the art', 'synergie', 'win-win', 'rundum-sorglos', 'höchste qualität',
];
const NOT_ONLY_BUT_ALSO = /nicht nur\b[^.!?\n]{1,80}\bsondern auch/i;
const FACT = /\d[\d.,]*\s?(?:%|€|euro|prozent|jahre?n?|kunden|projekte|sterne|mitarbeiter(?:innen)?|bewertungen)/gi;

class UsageError extends Error {}

// ---------- Aufruf ----------

function parseArgs(argv) {
  const known = new Set(['--project', '--page', '--dir', '--out', '--engine', '--zeit', '--browser']);
  const options = {};
  for (let i = 0; i < argv.length; i += 2) {
    const key = argv[i];
    if (!known.has(key) || i + 1 >= argv.length) throw new UsageError(`Unbekannte oder unvollständige Angabe: ${key}`);
    options[key.slice(2)] = argv[i + 1];
  }
  return options;
}

function existingDir(dir, what) {
  const full = path.resolve(dir);
  if (!fs.existsSync(full) || !fs.statSync(full).isDirectory()) throw new UsageError(`${what} nicht gefunden: ${dir}`);
  return fs.realpathSync(full);
}

function siteDir(project) {
  for (const folder of SITE_FOLDERS) {
    const dir = path.join(project, folder);
    if (fs.existsSync(path.join(dir, 'index.html'))) return dir;
  }
  throw new UsageError(`Keine Website gefunden (index.html fehlt) in ${project}`);
}

// What to check: a text file, one page of the project, or a whole site.
function target(options) {
  if (options.page !== undefined) {
    if (options.project === undefined) throw new UsageError('--page braucht --project');
    const root = existingDir(options.project, 'Projektordner');
    const file = confined(root, options.page);
    if (!file || !fs.statSync(file).isFile()) throw new UsageError(`Datei nicht gefunden: ${options.page}`);
    const sitePath = '/' + path.relative(root, file).split(path.sep).join('/');
    const mode = /\.(md|markdown|txt)$/i.test(file) ? 'text' : 'page';
    return { mode, root, file, start: sitePath, out: outDir(options, root) };
  }
  if (options.dir !== undefined || options.project !== undefined) {
    const root = options.dir !== undefined ? existingDir(options.dir, 'Website-Ordner')
      : fs.realpathSync(siteDir(existingDir(options.project, 'Projektordner')));
    if (!fs.existsSync(path.join(root, 'index.html'))) throw new UsageError(`index.html fehlt in ${root}`);
    return { mode: 'site', root, start: '/', out: outDir(options, options.project ?? process.cwd()) };
  }
  throw new UsageError('Bitte --project mit --page oder --dir angeben.');
}

function outDir(options, base) {
  return path.resolve(options.out ?? path.join(base, '.nb', 'screens'));
}

// A path inside root, or null when it leaves root (also through a symlink) or does not exist.
function confined(root, relative) {
  const full = path.resolve(root, '.' + path.sep + relative);
  if (full !== root && !full.startsWith(root + path.sep)) return null;
  if (!fs.existsSync(full)) return null;
  const real = fs.realpathSync(full);
  return real === root || real.startsWith(root + path.sep) ? real : null;
}

// ---------- Befunde ----------

class Findings {
  constructor() {
    this.issues = [];
    this.keys = new Set();
  }

  add(level, page, device, text) {
    const key = [level, page, device, text].join('\u0000');
    if (this.keys.has(key)) return;
    this.keys.add(key);
    this.issues.push({ level, page, device, text });
  }

  get ok() {
    return !this.issues.some((issue) => issue.level === 'fehler');
  }
}

function clip(text, limit) {
  const flat = String(text).replace(/\s+/g, ' ').trim();
  return flat.length <= limit ? flat : flat.slice(0, limit).trim() + ' …';
}

function listed(items, limit = LIMITS.examples) {
  const shown = items.slice(0, limit).join(', ');
  return items.length > limit ? `${shown} und ${items.length - limit} weitere` : shown;
}

function placeholderIn(text) {
  for (const pattern of PLACEHOLDERS) {
    const match = text.match(pattern);
    if (match) return match[0];
  }
  return null;
}

function phrasesIn(text) {
  const lower = text.toLowerCase();
  const found = PHRASES.filter((phrase) => lower.includes(phrase));
  if (NOT_ONLY_BUT_ALSO.test(text)) found.push('nicht nur … sondern auch');
  return found;
}

function checkWords(findings, page, device, text, placeholderLevel) {
  const placeholder = placeholderIn(text);
  if (placeholder) findings.add(placeholderLevel, page, device, `Platzhaltertext „${clip(placeholder, 40)}“ gefunden – durch echten Text ersetzen.`);
  const phrases = phrasesIn(text);
  if (phrases.length) findings.add('hinweis', page, device, `Floskeln: ${listed(phrases.map((p) => `„${p}“`), 5)} – konkret für die Zielgruppe schreiben.`);
}

// ---------- Textprüfung (TEXTE.md) ----------

function checkTextFile(findings, target) {
  const page = target.start;
  const text = fs.readFileSync(target.file, 'utf8');
  if (text.trim().length < 200) findings.add('fehler', page, 'alle', `${path.basename(target.file)} ist leer oder fast leer.`);
  text.split('\n').forEach((line, index) => {
    const placeholder = placeholderIn(line);
    if (placeholder) findings.add('fehler', page, 'alle', `Platzhalter „${clip(placeholder, 40)}“ in Zeile ${index + 1} – durch fertigen Text ersetzen.`);
  });
  const phrases = phrasesIn(text);
  if (phrases.length) findings.add('hinweis', page, 'alle', `Floskeln: ${listed(phrases.map((p) => `„${p}“`), 5)} – konkret für die Zielgruppe schreiben.`);
  if (!/offene fragen/i.test(text)) findings.add('hinweis', page, 'alle', 'Abschnitt „Offene Fragen“ fehlt.');
  checkFacts(findings, page, text, path.join(target.root, 'BRIEFING.md'));
}

// Numbers that promise something (percent, prices, years, customers) must come from the briefing.
function checkFacts(findings, page, text, briefingFile) {
  if (!fs.existsSync(briefingFile)) return;
  const briefing = digitsOnly(fs.readFileSync(briefingFile, 'utf8'));
  const unsupported = [...new Set((text.match(FACT) ?? []).map((fact) => fact.trim()))]
    .filter((fact) => !briefing.includes(` ${digitsOnly(fact).trim()} `));
  if (unsupported.length) {
    findings.add('hinweis', page, 'alle', `Zahlen ohne Beleg in BRIEFING.md: ${listed(unsupported.map((f) => `„${f}“`), 5)} – belegen oder streichen.`);
  }
}

function digitsOnly(text) {
  return ' ' + text.replace(/(\d)[.,](?=\d)/g, '$1').replace(/[^\d]+/g, ' ') + ' ';
}

// ---------- Kleiner Webserver für den geprüften Ordner ----------

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.htm': 'text/html; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8', '.json': 'application/json',
  '.svg': 'image/svg+xml', '.png': 'image/png', '.jpg': 'image/jpeg', '.jpeg': 'image/jpeg', '.gif': 'image/gif',
  '.webp': 'image/webp', '.avif': 'image/avif', '.ico': 'image/x-icon', '.woff': 'font/woff', '.woff2': 'font/woff2',
  '.ttf': 'font/ttf', '.otf': 'font/otf', '.mp4': 'video/mp4', '.webm': 'video/webm', '.pdf': 'application/pdf',
  '.txt': 'text/plain; charset=utf-8', '.xml': 'application/xml', '.webmanifest': 'application/manifest+json',
};

// The file a site path points to: the file itself, a folder's index.html, or "name.html" for "/name".
// Hidden files and folders (.env, .git, .nb) are never served.
function resolveSitePath(root, sitePath) {
  let decoded;
  try {
    decoded = decodeURIComponent(sitePath);
  } catch {
    return null;
  }
  if (decoded.split('/').some((segment) => segment.startsWith('.'))) return null;
  const direct = confined(root, decoded);
  if (direct && fs.statSync(direct).isFile()) return direct;
  if (direct && fs.statSync(direct).isDirectory()) return confined(root, path.join(decoded, 'index.html'));
  return decoded.endsWith('/') ? null : confined(root, decoded + '.html');
}

function isHtml(file) {
  return /\.html?$/i.test(file);
}

// The site path under which a page is named in the report: "/" for the start page.
function canonicalPath(root, file) {
  const relative = path.relative(root, file).split(path.sep).join('/');
  if (relative === 'index.html') return '/';
  return '/' + (relative.endsWith('/index.html') ? relative.slice(0, -'index.html'.length) : relative);
}

function serve(root) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    const file = request.method === 'GET' || request.method === 'HEAD' ? resolveSitePath(root, url.pathname) : null;
    if (!file || !fs.statSync(file).isFile()) {
      response.writeHead(404, { 'content-type': 'text/plain; charset=utf-8' }).end('Nicht gefunden');
      return;
    }
    const type = TYPES[path.extname(file).toLowerCase()] ?? 'application/octet-stream';
    response.writeHead(200, { 'content-type': type, 'cache-control': 'no-store' });
    if (request.method === 'HEAD') response.end();
    else fs.createReadStream(file).on('error', () => response.destroy()).pipe(response);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => resolve(server));
  });
}

// ---------- Browser ----------

function loadPlaywright(engine) {
  const here = path.dirname(fileURLToPath(import.meta.url));
  const bases = [here, engine].filter(Boolean);
  for (const base of bases) {
    try {
      return createRequire(path.join(base, 'package.json'))('playwright-core');
    } catch {
      // try the next place
    }
  }
  throw new UsageError(`playwright-core fehlt – im Ordner ${here} „npm ci“ ausführen.`);
}

function findBrowser(given) {
  if (given) {
    if (isExecutable(given)) return given;
    throw new UsageError(`Browser nicht gefunden: ${given}`);
  }
  if (process.env.CHROME_PATH && isExecutable(process.env.CHROME_PATH)) return process.env.CHROME_PATH;
  const folders = (process.env.PATH ?? '').split(':').filter(Boolean).concat(['/usr/bin', '/usr/local/bin']);
  for (const name of BROWSER_NAMES) {
    for (const folder of folders) {
      const candidate = path.join(folder, name);
      if (isExecutable(candidate)) return candidate;
    }
  }
  throw new UsageError('Chromium oder Chrome nicht gefunden (Paket „chromium“ installieren).');
}

function isExecutable(file) {
  try {
    fs.accessSync(file, fs.constants.X_OK);
    return fs.statSync(file).isFile();
  } catch {
    return false;
  }
}

// Runs inside the page: everything the checks need, gathered in one pass.
function inspectPage() {
  const width = document.documentElement.clientWidth;
  const scroller = document.scrollingElement || document.documentElement;
  const label = (el) => {
    const tag = el.tagName.toLowerCase();
    if (el.id) return `${tag}#${el.id}`;
    const cls = typeof el.className === 'string' ? el.className.trim().split(/\s+/)[0] : '';
    return cls ? `${tag}.${cls}` : tag;
  };
  const clipped = (el) => {
    for (let node = el.parentElement; node && node !== document.body; node = node.parentElement) {
      const style = getComputedStyle(node);
      if (style.overflowX !== 'visible' || style.position === 'fixed') return true;
    }
    return false;
  };
  const tooWide = [];
  if (scroller.scrollWidth > width + 1) {
    for (const el of document.body.querySelectorAll('*')) {
      const rect = el.getBoundingClientRect();
      if (rect.width === 0 || (rect.right <= width + 1 && rect.left >= -1)) continue;
      if (el.parentElement && tooWide.some((known) => known.contains(el))) continue;
      if (!clipped(el)) tooWide.push(el);
    }
  }
  const parse = (value) => {
    const match = /^rgba?\(([^)]+)\)$/.exec(value);
    if (!match) return null;
    const parts = match[1].split(/[\s,/]+/).filter(Boolean).map(Number);
    return { r: parts[0], g: parts[1], b: parts[2], a: parts.length > 3 ? parts[3] : 1 };
  };
  const over = (top, bottom) => ({
    r: top.r * top.a + bottom.r * (1 - top.a), g: top.g * top.a + bottom.g * (1 - top.a),
    b: top.b * top.a + bottom.b * (1 - top.a), a: 1,
  });
  const background = (el) => {
    const layers = [];
    for (let node = el; node; node = node.parentElement) {
      const style = getComputedStyle(node);
      if (style.backgroundImage !== 'none') return null;
      const color = parse(style.backgroundColor);
      if (!color) return null;
      if (color.a > 0) layers.push(color);
      if (color.a >= 1) break;
    }
    return layers.reverse().reduce((below, layer) => over(layer, below), { r: 255, g: 255, b: 255, a: 1 });
  };
  const luminance = (c) => {
    const channel = (v) => {
      const s = v / 255;
      return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
  };
  const ownText = (el) => [...el.childNodes].filter((n) => n.nodeType === 3).map((n) => n.textContent).join(' ').trim();
  const lowContrast = [];
  const smallText = [];
  for (const el of document.body.querySelectorAll('*')) {
    const text = ownText(el);
    if (!text || ['SCRIPT', 'STYLE', 'NOSCRIPT', 'OPTION'].includes(el.tagName)) continue;
    const rect = el.getBoundingClientRect();
    const style = getComputedStyle(el);
    if (rect.width === 0 || rect.height === 0 || style.visibility === 'hidden' || Number(style.opacity) === 0) continue;
    const size = parseFloat(style.fontSize);
    if (size < 12) smallText.push(text);
    const color = parse(style.color);
    const back = background(el);
    if (!color || !back || color.a === 0) continue;
    const fore = over(color, back);
    const [light, dark] = [luminance(fore), luminance(back)].sort((a, b) => b - a);
    const ratio = (light + 0.05) / (dark + 0.05);
    const large = size >= 24 || (size >= 18.66 && Number(style.fontWeight) >= 700);
    const need = large ? 3 : 4.5;
    if (ratio < need - 0.05) lowContrast.push({ ratio, need, text });
  }
  const images = [...document.images];
  const missingTargets = [...document.querySelectorAll('a[href^="#"]')]
    .map((a) => a.getAttribute('href').slice(1))
    .filter((id) => id && !document.getElementById(decodeURIComponent(id)) && !document.getElementsByName(id).length);
  const meta = (name) => document.querySelector(`meta[name="${name}"]`)?.getAttribute('content')?.trim() ?? '';
  return {
    title: document.title.trim(),
    lang: document.documentElement.lang.trim(),
    viewport: meta('viewport'),
    description: meta('description'),
    icon: Boolean(document.querySelector('link[rel~="icon"]')),
    h1: document.querySelectorAll('h1').length,
    width,
    scrollWidth: scroller.scrollWidth,
    scrollHeight: scroller.scrollHeight,
    tooWide: tooWide.slice(0, 3).map(label),
    text: document.body.innerText,
    brokenImages: images.filter((img) => img.complete && img.naturalWidth === 0 && (img.currentSrc || img.src))
      .map((img) => img.currentSrc || img.src),
    withoutAlt: images.filter((img) => !img.hasAttribute('alt')).map((img) => img.getAttribute('src') || img.currentSrc),
    links: [...document.querySelectorAll('a[href]')].map((a) => ({ raw: a.getAttribute('href').trim(), url: a.href })),
    missingTargets: [...new Set(missingTargets)],
    lowContrast: lowContrast.sort((a, b) => a.ratio - b.ratio).slice(0, 3),
    smallText: smallText.slice(0, 3),
  };
}

// ---------- Prüfung im Browser ----------

class BrowserCheck {
  constructor(target, findings, options, deadline) {
    this.target = target;
    this.findings = findings;
    this.options = options;
    this.deadline = deadline;
    this.pages = [];
    this.screens = [];
    this.slugs = new Set();
    this.cuts = 0;
    this.foreignHosts = new Set();
    this.strict = target.mode === 'site';
  }

  async run() {
    const playwright = loadPlaywright(this.options.engine);
    const executablePath = findBrowser(this.options.browser);
    await prepareOut(this.target.out);
    try {
      this.server = await serve(this.target.root);
      this.origin = `http://127.0.0.1:${this.server.address().port}`;
      // Playwright starts the browser with a fresh, temporary --user-data-dir and removes it on close.
      this.browser = await playwright.chromium.launch({ executablePath, headless: true, args: BROWSER_ARGS, chromiumSandbox: BROWSER_SANDBOX, timeout: 30000 });
      this.contexts = await Promise.all(DEVICES.map((device) => this.context(device)));
      await this.crawl();
    } finally {
      await this.close();
    }
  }

  async close() {
    await this.browser?.close().catch(() => {});
    this.browser = null;
    this.server?.close();
    this.server = null;
  }

  async context(device) {
    const { name, ...settings } = device;
    const context = await this.browser.newContext({ ...settings, serviceWorkers: 'block', locale: 'de-DE' });
    context.setDefaultTimeout(15000);
    // No outside network: anything that is not the checked folder is blocked and reported.
    await context.route('**/*', (route) => {
      const url = route.request().url();
      if (url.startsWith(this.origin + '/') || url.startsWith('data:') || url.startsWith('blob:')) return route.continue();
      this.foreignHosts.add(hostOf(url));
      return route.abort('blockedbyclient');
    });
    return { name, context };
  }

  async crawl() {
    const queue = [this.target.start];
    const seen = new Set(queue);
    while (queue.length && this.pages.length < LIMITS.pages) {
      if (Date.now() > this.deadline) {
        this.findings.add('hinweis', '/', 'alle', `Zeitrahmen erreicht: ${this.pages.length} von ${this.pages.length + queue.length} Seiten geprüft.`);
        return;
      }
      const sitePath = queue.shift();
      const links = await this.checkPage(sitePath);
      if (!this.strict) continue;
      for (const next of links) {
        if (!seen.has(next)) {
          seen.add(next);
          queue.push(next);
        }
      }
    }
  }

  // Checks one page on every device; gives the internal pages it links to.
  async checkPage(sitePath) {
    console.log(`Prüfe ${sitePath} …`);
    this.pages.push(sitePath);
    const slug = this.slug(sitePath);
    let links = [];
    for (const { name, context } of this.contexts) {
      const result = await this.checkOnDevice(sitePath, slug, name, context);
      if (result) links = result;
    }
    return links;
  }

  async checkOnDevice(sitePath, slug, device, context) {
    const page = await context.newPage();
    const problems = { missing: [], errors: [] };
    this.foreignHosts = new Set();
    page.on('pageerror', (error) => problems.errors.push(error.message));
    page.on('response', (response) => {
      if (response.status() >= 400) problems.missing.push(response.request());
    });
    page.on('requestfailed', (request) => {
      if (request.url().startsWith(this.origin + '/')) problems.missing.push(request);
    });
    try {
      const response = await page.goto(this.origin + sitePath, { waitUntil: 'load' });
      if (!response || response.status() >= 400) {
        this.findings.add('fehler', sitePath, device, 'Seite lässt sich nicht öffnen.');
        return null;
      }
      await settle(page);
      const facts = await page.evaluate(inspectPage);
      this.report(sitePath, device, facts, problems);
      await this.shoot(page, slug, device, facts, sitePath === '/' || !this.strict);
      return this.internalPages(facts.links);
    } catch (error) {
      this.findings.add('hinweis', sitePath, device, `Prüfung unvollständig: ${clip(error.message.split('\n')[0], 120)}`);
      return null;
    } finally {
      await page.close().catch(() => {});
    }
  }

  report(page, device, facts, problems) {
    const add = (level, text) => this.findings.add(level, page, device, text);
    const soft = this.strict ? 'fehler' : 'hinweis';
    if (!facts.title) add(soft, 'Seitentitel (<title>) fehlt.');
    if (device === '390' && !facts.viewport) add('fehler', 'Viewport-Angabe fehlt (<meta name="viewport" content="width=device-width, initial-scale=1">) – auf dem Handy erscheint die Seite verkleinert.');
    if (!facts.lang) add('hinweis', 'Sprachangabe fehlt (<html lang="de">).');
    if (this.strict && !facts.description) add('hinweis', 'Seitenbeschreibung fehlt (<meta name="description">).');
    if (this.strict && page === '/' && !facts.icon) add('hinweis', 'Favicon fehlt (<link rel="icon">).');
    if (facts.h1 === 0) add('hinweis', 'Keine Hauptüberschrift (<h1>) auf der Seite.');
    if (facts.scrollWidth > facts.width + 1) {
      const culprits = facts.tooWide.length ? ` Zu breit: ${facts.tooWide.join(', ')}.` : '';
      add('fehler', `Seite ist breiter als der Bildschirm (${facts.scrollWidth} statt ${facts.width} px), man kann seitlich wischen.${culprits}`);
    }
    checkWords(this.findings, page, device, facts.text, 'fehler');
    this.reportResources(add, facts, problems);
    this.reportLinks(add, facts, soft);
    for (const { ratio, need, text } of facts.lowContrast) {
      add('hinweis', `Kontrast zu gering (${decimal(ratio)}:1, nötig ${decimal(need)}:1) bei „${clip(text, 40)}“.`);
    }
    if (device === '390' && facts.smallText.length) {
      add('hinweis', `Schrift unter 12 px auf dem Handy, zum Beispiel „${clip(facts.smallText[0], 40)}“.`);
    }
    for (const message of problems.errors) add('fehler', `Skriptfehler: ${clip(message.split('\n')[0], 120)}`);
  }

  reportResources(add, facts, problems) {
    for (const request of problems.missing) {
      if (request.resourceType() === 'document') continue;
      const [level, what] = RESOURCE_TEXTS[request.resourceType()] ?? ['hinweis', 'Datei'];
      add(level, `${what} fehlt oder lädt nicht: ${this.sitePathOf(request.url())}`);
    }
    for (const url of facts.brokenImages) {
      if (url.startsWith(this.origin + '/') || url.startsWith('data:')) add('fehler', `Bild fehlt oder lädt nicht: ${this.sitePathOf(url)}`);
    }
    if (facts.withoutAlt.length) add('hinweis', `Bilder ohne Alt-Text: ${listed(facts.withoutAlt)}.`);
    if (this.foreignHosts.size) {
      add('hinweis', `Lädt Inhalte von fremden Servern (${listed([...this.foreignHosts].sort())}) – Dateien ins Projekt legen.`);
    }
  }

  reportLinks(add, facts, level) {
    const dead = new Set();
    const empty = new Set();
    for (const { raw, url } of facts.links) {
      if (raw === '' || raw === '#' || /^javascript:/i.test(raw)) empty.add(raw || '(leer)');
      else if (/^(mailto|tel):\s*$/i.test(raw)) empty.add(raw);
      else if (url.startsWith(this.origin + '/') && !resolveSitePath(this.target.root, new URL(url).pathname)) dead.add(this.sitePathOf(url));
    }
    if (dead.size) add(level, `Link führt ins Leere: ${listed([...dead])}`);
    if (facts.missingTargets.length) add('hinweis', `Sprungziel fehlt: ${listed(facts.missingTargets.map((id) => '#' + id))}`);
    if (empty.size) add('hinweis', `Link ohne Ziel: ${listed([...empty].map((raw) => `„${raw}“`))}`);
  }

  internalPages(links) {
    const pages = [];
    for (const { url } of links) {
      if (!url.startsWith(this.origin + '/')) continue;
      const file = resolveSitePath(this.target.root, new URL(url).pathname);
      if (file && isHtml(file)) pages.push(canonicalPath(this.target.root, file));
    }
    return pages;
  }

  sitePathOf(url) {
    if (!url.startsWith(this.origin + '/')) return clip(url, 80);
    const { pathname } = new URL(url);
    try {
      return decodeURIComponent(pathname);
    } catch {
      return pathname;
    }
  }

  slug(sitePath) {
    const base = sitePath === '/' ? 'start'
      : sitePath.replace(/^\/+|\/+$/g, '').replace(/\.html?$/i, '').toLowerCase().replace(/[^a-z0-9]+/g, '-').replace(/^-|-$/g, '') || 'seite';
    let slug = base;
    for (let n = 2; this.slugs.has(slug); n += 1) slug = `${base}-${n}`;
    this.slugs.add(slug);
    return slug;
  }

  // A full-page screenshot plus viewport-sized cut-outs "teile/<device>-<page>-<nn>.png".
  async shoot(page, slug, device, facts, main) {
    const { width, height } = page.viewportSize();
    const full = `${slug}-${device}.png`;
    await page.screenshot({
      path: path.join(this.target.out, full), fullPage: true, animations: 'disabled',
      clip: { x: 0, y: 0, width, height: Math.min(facts.scrollHeight, LIMITS.shotHeight) },
    });
    this.screens.push(full);
    const wanted = Math.min(Math.ceil(facts.scrollHeight / height), main ? LIMITS.cutsStartPage : LIMITS.cutsPerPage);
    let lastY = -1;
    for (let i = 0; i < wanted && this.cuts < LIMITS.cutsTotal; i += 1) {
      const y = await page.evaluate((top) => {
        window.scrollTo(0, top);
        return window.scrollY;
      }, i * height);
      if (y <= lastY) break;
      lastY = y;
      await page.waitForTimeout(150);
      const cut = `teile/${device}-${slug}-${String(i + 1).padStart(2, '0')}.png`;
      await page.screenshot({ path: path.join(this.target.out, cut), animations: 'disabled' });
      this.screens.push(cut);
      this.cuts += 1;
    }
  }
}

const RESOURCE_TEXTS = {
  image: ['fehler', 'Bild'],
  stylesheet: ['fehler', 'CSS-Datei'],
  script: ['fehler', 'Skriptdatei'],
  font: ['fehler', 'Schriftdatei'],
  media: ['fehler', 'Video oder Ton'],
};

function hostOf(url) {
  try {
    return new URL(url).host || url.split(':')[0];
  } catch {
    return clip(url, 40);
  }
}

function decimal(value) {
  return value.toFixed(1).replace('.', ',');
}

// Lets late content appear: scroll through once (lazy images, reveal effects), wait for fonts and images.
async function settle(page) {
  await page.waitForLoadState('networkidle', { timeout: 3000 }).catch(() => {});
  await page.evaluate(async () => {
    const step = window.innerHeight;
    const height = (document.scrollingElement || document.documentElement).scrollHeight;
    for (let y = 0; y < height && y < 30000; y += step) {
      window.scrollTo(0, y);
      await new Promise((resolve) => setTimeout(resolve, 60));
    }
    window.scrollTo(0, 0);
    const pending = [...document.images].filter((img) => !img.complete)
      .map((img) => new Promise((resolve) => { img.onload = img.onerror = resolve; }));
    const fonts = document.fonts ? document.fonts.ready : Promise.resolve();
    await Promise.race([Promise.all([...pending, fonts]), new Promise((resolve) => setTimeout(resolve, 3000))]);
  });
}

// Old pictures of earlier checks would mislead whoever looks at the folder: remove only our own.
async function prepareOut(out) {
  const cuts = path.join(out, 'teile');
  await fsp.mkdir(cuts, { recursive: true });
  await removeMatching(out, /-(390|1440)\.png$/);
  await removeMatching(cuts, /^(390|1440)-.*\.png$/);
}

async function removeMatching(dir, pattern) {
  for (const entry of await fsp.readdir(dir, { withFileTypes: true })) {
    if ((entry.isFile() || entry.isSymbolicLink()) && pattern.test(entry.name)) await fsp.unlink(path.join(dir, entry.name));
  }
}

// ---------- Ablauf ----------

function printReport(findings, pages, screens) {
  const report = { ok: findings.ok, pages, issues: findings.issues, screens };
  const errors = findings.issues.filter((issue) => issue.level === 'fehler').length;
  console.log(`${errors} Fehler, ${findings.issues.length - errors} Hinweise.`);
  process.stdout.write(JSON.stringify(report) + '\n');
  return findings.ok ? 0 : 1;
}

async function main() {
  const options = parseArgs(process.argv.slice(2));
  const budget = Number(options.zeit ?? 120);
  if (!Number.isFinite(budget) || budget <= 0) throw new UsageError(`Ungültiger Zeitrahmen: ${options.zeit}`);
  const what = target(options);
  const findings = new Findings();
  if (what.mode === 'text') {
    checkTextFile(findings, what);
    return printReport(findings, [what.start], []);
  }
  const check = new BrowserCheck(what, findings, options, Date.now() + budget * 1000);
  // Last resort: whatever hangs, a report still comes out before the caller's limit.
  const watchdog = setTimeout(() => {
    findings.add('hinweis', '/', 'alle', 'Zeitrahmen überschritten – Prüfung abgebrochen.');
    const code = printReport(findings, check.pages, check.screens);
    setTimeout(() => process.exit(code), 3000);
    check.close().finally(() => process.exit(code));
  }, (budget + 12) * 1000);
  watchdog.unref();
  try {
    await check.run();
  } finally {
    clearTimeout(watchdog);
  }
  return printReport(findings, check.pages, check.screens);
}

main().then(
  (code) => { process.exitCode = code; },
  (error) => {
    console.error(error instanceof UsageError ? error.message : `Prüfung fehlgeschlagen: ${error.stack || error}`);
    process.exitCode = 2;
  },
);
