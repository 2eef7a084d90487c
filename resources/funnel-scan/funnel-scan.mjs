#!/usr/bin/env node
// Funnel-Scan: nimmt einen Funnel Schritt für Schritt in einem unsichtbaren Chromium auf.
//
// Aufruf:
//   node funnel-scan.mjs --url <Startadresse> --out <Ordner> [--max-steps <n>] [--json-progress]
//        [--optin --mailbox auto] [--no-video | --video-encoder auto|webcodecs|frames] [--video-max <s>]
//        [--mail-wait <s>] [--timeout <s>]
//
// Je Schritt: Bildschirmfotos (1440 und 390 px, ganze Seite und erster Bildschirm), ein
// Vorschaubild, page.json, design.json, tech.json und text.md im Ordner steps/<id>/, dazu je ein
// Scroll-Video für Desktop und Handy (höchstens --video-max Sekunden, Standard 20; scroll-video.mjs);
// nach jedem Schritt wird funnel.json neu geschrieben, am Ende index.html und design-tokens.css.
// Zahlungen werden nie abgeschickt, CAPTCHAs nie umgangen; ein Opt-in nur mit --optin, einmal,
// mit einem Wegwerf-Postfach (MAILTM_BASE, sonst der öffentliche Dienst mail.tm).
// Exit-Status: 0 fertig, 1 Fehler während des Scans, 2 Aufruffehler, 3 kein Chrome/Chromium,
// 4 Startseite nicht erreichbar, 130 abgebrochen ("abort" auf der Standardeingabe, SIGTERM, SIGINT).

import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import readline from 'node:readline';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { ScrollVideo, VIDEO_ENCODERS } from './scroll-video.mjs';
import { within } from './time-limit.mjs';

const DESKTOP = { width: 1440, height: 900 };
const MOBILE = { width: 390, height: 844 };
const SHOT_HEIGHT = 8000;
// A page decides how long its title and texts are: titles, headings and addresses keep this
// many characters, the text of a page (text.md) TEXT_MAX, lists LIST_MAX entries.
const TITLE_MAX = 500;
const TEXT_MAX = 32000;
const LIST_MAX = 200;
const BROWSER_NAMES = ['chromium', 'chromium-browser', 'google-chrome-stable', 'google-chrome'];
const BROWSER_ARGS = [
  '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--disable-dev-shm-usage',
];
const KIND_LABELS = {
  landing: 'Landingpage', 'landing-optin': 'Landingpage mit Opt-in', optin: 'Opt-in-Seite', danke: 'Danke-Seite',
  bestaetigung: 'Bestätigung', sales: 'Verkaufsseite', angebot: 'Angebot', upsell: 'Upsell', checkout: 'Checkout',
  inhalt: 'Inhaltsseite',
};
const VIA_LABELS = {
  start: 'Startadresse', cta: 'Haupt-Button', 'form-submit': 'Formular abgeschickt',
  'email-confirm': 'Bestätigungslink aus der E-Mail', click: 'Klick', popup: 'Popup',
};
const STOP_MESSAGES = {
  checkout: 'Halt vor der Zahlung: Checkout erfasst, nichts abgeschickt.',
  'max-steps': 'Maximale Anzahl Schritte erreicht.',
  'no-next': 'Kein weiterer Schritt gefunden.',
  'optin-skipped': 'Opt-in-Formular erreicht. Ohne Opt-in-Schalter geht es hier nicht weiter.',
  'optin-manual': 'Opt-in braucht Angaben ohne Testwert (z. B. Telefon). Bitte manuell im Addon weitermachen.',
  'optin-failed': 'Opt-in hat nicht geklappt.',
  captcha: 'CAPTCHA erkannt, wird nicht umgangen. Bitte manuell im Addon weitermachen.',
  aborted: 'Abgebrochen, Teilergebnis gespeichert.',
  error: 'Fehler während des Scans, Teilergebnis gespeichert.',
};
const TEST_NAME = { first: 'Max', last: 'Test', full: 'Max Test' };

class Exit extends Error {
  constructor(code, message) {
    super(message);
    this.code = code;
  }
}
class Stop extends Error {
  constructor(reason) {
    super(reason);
    this.reason = reason;
  }
}

// ---------- Aufruf ----------

function parseArgs(argv) {
  const options = {
    maxSteps: 12, jsonProgress: false, optin: false, mailbox: null, video: true, videoEncoder: 'auto',
    videoMax: 20, mailWait: 90, timeout: 30,
  };
  const numbers = { '--max-steps': 'maxSteps', '--video-max': 'videoMax', '--mail-wait': 'mailWait', '--timeout': 'timeout' };
  const texts = { '--url': 'url', '--out': 'out', '--mailbox': 'mailbox', '--video-encoder': 'videoEncoder' };
  const flags = { '--json-progress': ['jsonProgress', true], '--optin': ['optin', true], '--no-video': ['video', false] };
  for (let i = 0; i < argv.length; i++) {
    const key = argv[i];
    if (flags[key]) {
      options[flags[key][0]] = flags[key][1];
      continue;
    }
    const value = argv[i + 1];
    if (!(key in numbers) && !(key in texts)) throw new Exit(2, `Unbekannte Angabe: ${key}`);
    if (value === undefined) throw new Exit(2, `${key} braucht einen Wert.`);
    i++;
    if (key in texts) {
      options[texts[key]] = value;
      continue;
    }
    const number = Number(value);
    if (!/^\d+(\.\d+)?$/.test(value) || !(number > 0)) throw new Exit(2, `${key} braucht eine positive Zahl, nicht „${value}“.`);
    options[numbers[key]] = number;
  }
  if (!options.url) throw new Exit(2, '--url fehlt.');
  if (!options.out) throw new Exit(2, '--out fehlt.');
  let start;
  try {
    start = new URL(options.url);
  } catch {
    throw new Exit(2, `Keine gültige Adresse: ${options.url}`);
  }
  if (start.protocol !== 'http:' && start.protocol !== 'https:') throw new Exit(2, `Nur http- und https-Adressen: ${options.url}`);
  if (!Number.isInteger(options.maxSteps)) throw new Exit(2, '--max-steps braucht eine ganze Zahl.');
  if (options.optin && options.mailbox !== 'auto') throw new Exit(2, '--optin braucht --mailbox auto.');
  if (options.mailbox !== null && options.mailbox !== 'auto') throw new Exit(2, `Unbekanntes Postfach: ${options.mailbox}`);
  if (!VIDEO_ENCODERS.includes(options.videoEncoder)) throw new Exit(2, `Unbekannter Video-Encoder: ${options.videoEncoder}`);
  return options;
}

// An earlier scan in `out` is replaced whole; any other content is the user's and stays.
function prepareOut(out) {
  const dir = path.resolve(out);
  if (fs.existsSync(dir)) {
    if (!fs.lstatSync(dir).isDirectory()) throw new Exit(2, `--out ist kein Ordner: ${out}`);
    const entries = fs.readdirSync(dir);
    if (entries.length && !entries.includes('funnel.json')) throw new Exit(2, `--out ist nicht leer und enthält keinen früheren Scan: ${out}`);
    for (const entry of entries) fs.rmSync(path.join(dir, entry), { recursive: true, force: true });
  }
  fs.mkdirSync(dir, { recursive: true });
  return dir;
}

// ---------- Ausgabe ----------

class Progress {
  constructor(json) {
    this.json = json;
  }

  send(fields) {
    if (this.json) process.stdout.write(JSON.stringify(fields) + '\n');
    else if (fields.msg) process.stdout.write(fields.msg + '\n');
  }
}

// A note on standard error, which the app discards; for runs by hand.
function note(line) {
  process.stderr.write(`${line}\n`);
}

function writeAtomic(file, content) {
  const temporary = `${file}.${process.pid}.tmp`;
  fs.writeFileSync(temporary, content);
  fs.renameSync(temporary, file);
}

function writeJson(file, value) {
  writeAtomic(file, JSON.stringify(value, null, 2) + '\n');
}

// ---------- Abbruch ----------

class AbortWatch {
  constructor() {
    this.aborted = false;
    this.promise = new Promise((resolve) => {
      this.resolve = resolve;
    });
  }

  watch() {
    const lines = readline.createInterface({ input: process.stdin });
    lines.on('line', (line) => {
      if (line.trim() === 'abort') this.fire();
    });
    lines.on('error', () => {});
    for (const signal of ['SIGTERM', 'SIGINT']) process.on(signal, () => this.fire());
  }

  fire() {
    this.aborted = true;
    this.resolve();
  }

  check() {
    if (this.aborted) throw new Stop('aborted');
  }

  // The work, unless an abort comes first; work left behind may fail unheard.
  async race(work) {
    const result = this.aborted ? Stop : await Promise.race([work, this.promise.then(() => Stop)]);
    if (result === Stop) {
      work.catch?.(() => {});
      throw new Stop('aborted');
    }
    return result;
  }
}

// ---------- Browser ----------

function loadPlaywright() {
  const here = path.dirname(fileURLToPath(import.meta.url));
  try {
    return createRequire(path.join(here, 'package.json'))('playwright-core');
  } catch {
    throw new Exit(2, `playwright-core fehlt – im Ordner ${here} „npm ci“ ausführen.`);
  }
}

function findBrowser() {
  const folders = [...new Set((process.env.PATH ?? '').split(':').filter(Boolean).concat(['/usr/bin']))];
  for (const name of BROWSER_NAMES) {
    for (const folder of folders) {
      const candidate = path.join(folder, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        if (fs.statSync(candidate).isFile()) return candidate;
      } catch {
        // next one
      }
    }
  }
  throw new Exit(3, 'Google Chrome oder Chromium wurde nicht gefunden (Paket „chromium“ installieren).');
}

// ---------- Messungen im Browser ----------

// Runs inside the page: structure, kind hints, design values, technology markers and text.
function inspectPage({ titleMax, textMax }) {
  const visible = (el) => {
    const rect = el.getBoundingClientRect();
    const style = getComputedStyle(el);
    return rect.width > 0 && rect.height > 0 && style.visibility !== 'hidden' && style.display !== 'none' && Number(style.opacity) > 0;
  };
  const hex = (value) => {
    const match = /^rgba?\(([^)]+)\)$/.exec(value);
    if (!match) return null;
    const parts = match[1].split(/[\s,/]+/).filter(Boolean).map(Number);
    if (parts.length > 3 && parts[3] < 0.5) return null;
    return '#' + parts.slice(0, 3).map((v) => Math.round(v).toString(16).padStart(2, '0')).join('');
  };
  const family = (el) => (el ? getComputedStyle(el).fontFamily.split(',')[0].replace(/["']/g, '').trim() : null);
  const font = (el) => {
    if (!el) return null;
    const style = getComputedStyle(el);
    return { family: family(el), size: Math.round(parseFloat(style.fontSize)), weight: Number(style.fontWeight) || 400 };
  };
  const text = (el) => (el?.innerText ?? el?.value ?? '').replace(/\s+/g, ' ').trim();

  // The main call to action: the most prominent visible link or button that leads on.
  const candidates = [...document.querySelectorAll('a[href], button, input[type=submit]')].filter(visible).map((el) => {
    const rect = el.getBoundingClientRect();
    const style = getComputedStyle(el);
    const background = hex(style.backgroundColor);
    const href = el.getAttribute('href');
    let score = rect.width * rect.height;
    if (background && background !== hex(getComputedStyle(document.body).backgroundColor)) score *= 4;
    if (rect.top + window.scrollY < window.innerHeight) score *= 2;
    if (/jetzt|sichern|kaufen|anmelden|starten|angebot|weiter|bestellen|buchen|kostenlos|zugang|get|buy|start/i.test(text(el))) score *= 3;
    if (el.closest('footer, nav, header')) score /= 20;
    return { el, score, href, text: text(el), background };
  }).filter((c) => c.text && !(c.href && /^(#|mailto:|tel:|javascript:)/i.test(c.href)));
  candidates.sort((a, b) => b.score - a.score);
  const cta = candidates[0] ?? null;

  const forms = [...document.forms].map((form) => ({
    fields: [...form.elements].filter((el) => el.name || el.id).map((el) => ({
      tag: el.tagName.toLowerCase(), type: (el.type || '').toLowerCase(), name: el.name || el.id,
      autocomplete: (el.autocomplete || '').toLowerCase(), required: el.required, visible: visible(el),
    })),
  }));
  const bodyText = document.body?.innerText ?? '';
  const prices = [...new Set(bodyText.match(/(?:\d{1,3}(?:[.,]\d{3})*(?:[.,]\d{2})?\s?(?:€|EUR|\$)|(?:€|\$)\s?\d+(?:[.,]\d{2})?)/g) ?? [])].slice(0, 10);
  const captcha = Boolean(document.querySelector('.g-recaptcha, .h-captcha, .cf-turnstile, iframe[src*="recaptcha"], iframe[src*="hcaptcha"], iframe[src*="turnstile"], script[src*="recaptcha"], script[src*="hcaptcha"]'));
  const sections = [...document.querySelectorAll('body > section, main > section, body > header, body > footer, section')]
    .filter((el, index, all) => visible(el) && !all.some((other) => other !== el && other.contains(el)))
    .map((el) => text(el.querySelector('h1, h2, h3')) || el.tagName.toLowerCase()).slice(0, 40);

  // Colours weighted by the area they cover, text colours by the amount of text.
  const weights = new Map();
  const add = (color, weight) => {
    if (color) weights.set(color, (weights.get(color) ?? 0) + weight);
  };
  for (const el of document.body.querySelectorAll('*')) {
    if (!visible(el)) continue;
    const style = getComputedStyle(el);
    const rect = el.getBoundingClientRect();
    add(hex(style.backgroundColor), (rect.width * rect.height) / 1000);
    const own = [...el.childNodes].filter((n) => n.nodeType === 3).map((n) => n.textContent.trim()).join('');
    if (own) add(hex(style.color), own.length * 4);
  }
  add(hex(getComputedStyle(document.body).backgroundColor), (innerWidth * document.documentElement.scrollHeight) / 1000);
  const total = [...weights.values()].reduce((a, b) => a + b, 0) || 1;
  const palette = [...weights.entries()].sort((a, b) => b[1] - a[1]).slice(0, 8)
    .map(([color, weight]) => ({ hex: color, share: Math.round((weight / total) * 1000) / 1000 }));
  const saturated = palette.find((entry) => {
    const [r, g, b] = [1, 3, 5].map((i) => parseInt(entry.hex.slice(i, i + 2), 16));
    return Math.max(r, g, b) - Math.min(r, g, b) > 60;
  });
  const ctaStyle = cta ? getComputedStyle(cta.el) : null;
  const roles = {
    background: hex(getComputedStyle(document.body).backgroundColor) ?? '#ffffff',
    text: hex(getComputedStyle(document.body).color) ?? '#000000',
  };
  if (saturated) roles.accent = saturated.hex;
  if (cta?.background) roles.buttonBg = cta.background;
  if (ctaStyle && hex(ctaStyle.color)) roles.buttonText = hex(ctaStyle.color);

  const typography = {};
  for (const [role, el] of [['h1', document.querySelector('h1')], ['h2', document.querySelector('h2')], ['h3', document.querySelector('h3')],
    ['body', document.querySelector('p') ?? document.body], ['button', cta?.el ?? null]]) {
    const measured = font(el);
    if (measured?.family) typography[role] = measured;
  }
  const paddings = [...document.querySelectorAll('section')].map((el) => parseFloat(getComputedStyle(el).paddingTop)).filter((v) => v > 0).sort((a, b) => a - b);
  const spacing = {};
  if (paddings.length) spacing.sectionPadding = Math.round(paddings[Math.floor(paddings.length / 2)]);
  const widest = [...document.querySelectorAll('section, main, .container')].map((el) => el.getBoundingClientRect().width).filter((w) => w > 0 && w < innerWidth);
  if (widest.length) spacing.contentWidth = Math.round(Math.max(...widest));
  if (ctaStyle) spacing.buttonRadius = Math.round(parseFloat(ctaStyle.borderTopLeftRadius) || 0);
  spacing.baseFontSize = Math.round(parseFloat(getComputedStyle(document.body).fontSize));

  const html = document.documentElement.outerHTML.slice(0, 400000).toLowerCase();
  const scripts = [...document.scripts].map((s) => (s.src || s.textContent.slice(0, 2000)).toLowerCase()).join('\n');
  const has = (pattern) => pattern.test(html) || pattern.test(scripts);
  const generator = document.querySelector('meta[name="generator"]')?.content ?? '';
  const markers = {
    builder: [['WordPress', /wp-content|wordpress/], ['Elementor', /elementor/], ['Divi', /et_pb_|divi/], ['Webflow', /webflow/],
      ['Wix', /wix\.com|_wixcss/], ['Squarespace', /squarespace/], ['Shopify', /cdn\.shopify|shopify\./], ['ClickFunnels', /clickfunnels/],
      ['systeme.io', /systeme\.io/], ['FunnelCockpit', /funnelcockpit/], ['Thrive', /thrive-?(architect|themes)|tve_/]],
    frameworks: [['React', /data-reactroot|__react|react-dom/], ['Next.js', /__next|_next\/static/], ['Vue', /data-v-|vue(\.min)?\.js/],
      ['Nuxt', /__nuxt/], ['jQuery', /jquery/], ['Tailwind CSS', /tailwind/], ['Bootstrap', /bootstrap/]],
    checkout: [['Digistore24', /digistore/], ['CopeCart', /copecart/], ['Stripe', /stripe/], ['PayPal', /paypal/],
      ['ablefy', /ablefy|elopage/], ['ThriveCart', /thrivecart/]],
    tracking: [['Google Tag Manager', /googletagmanager|gtm\.js/], ['Google Analytics', /gtag\(|google-analytics|datalayer/],
      ['Meta Pixel', /fbq\(|connect\.facebook\.net/], ['TikTok Pixel', /analytics\.tiktok/], ['Matomo', /matomo|_paq/], ['Hotjar', /hotjar/]],
    consent: [['Complianz', /cmplz/], ['Cookiebot', /cookiebot/], ['Borlabs Cookie', /borlabs/], ['Usercentrics', /usercentrics/],
      ['CCM19', /ccm19/], ['OneTrust', /onetrust/]],
    email: [['KlickTipp', /klicktipp|klick-tipp/], ['ActiveCampaign', /activecampaign/], ['Mailchimp', /mailchimp|list-manage/],
      ['Brevo', /brevo|sendinblue/], ['ConvertKit', /convertkit|kit\.com/], ['Quentn', /quentn/], ['CleverReach', /cleverreach/]],
  };
  const tech = {};
  for (const [category, list] of Object.entries(markers)) tech[category] = list.filter(([, pattern]) => has(pattern)).map(([name]) => name);
  if (generator && !tech.builder.some((name) => generator.toLowerCase().includes(name.toLowerCase()))) tech.builder.push(generator);

  const resources = performance.getEntriesByType('resource').concat(performance.getEntriesByType('navigation'));
  const bytes = resources.reduce((sum, entry) => sum + (entry.transferSize || entry.encodedBodySize || 0), 0);

  const markdown = [];
  for (const el of document.body.querySelectorAll('h1, h2, h3, p, li, a.cta, button, blockquote')) {
    if (!visible(el)) continue;
    const line = text(el);
    if (!line) continue;
    const prefix = { H1: '# ', H2: '## ', H3: '### ', LI: '- ', BLOCKQUOTE: '> ' }[el.tagName] ?? '';
    markdown.push(prefix + line);
  }

  let ctaPath = null;
  if (cta) {
    const marker = `nb-cta-${Math.random().toString(36).slice(2)}`;
    cta.el.setAttribute('data-nb-cta', marker);
    ctaPath = `[data-nb-cta="${marker}"]`;
  }
  return {
    title: document.title.slice(0, titleMax).trim(), h1: text(document.querySelector('h1')).slice(0, titleMax),
    url: location.href.slice(0, titleMax),
    cta: cta ? { text: cta.text.slice(0, 120), href: cta.el.href ?? null, selector: ctaPath, download: cta.el.hasAttribute('download') } : null,
    forms, prices, captcha, sections, countdown: Boolean(document.querySelector('[data-countdown], .countdown, [class*="countdown"]')),
    design: { roles, palette, typography, spacing }, tech, bytes, text: markdown.join('\n\n').slice(0, textMax),
    height: Math.min(document.documentElement.scrollHeight, 30000),
  };
}

// What the page handed back, cut again here: its script may have redefined what cut it there.
function bounded(value) {
  if (typeof value === 'string') return value.slice(0, TITLE_MAX);
  if (Array.isArray(value)) return value.slice(0, LIST_MAX).map(bounded);
  if (value && typeof value === 'object') {
    return Object.fromEntries(Object.entries(value).slice(0, LIST_MAX).map(([key, entry]) => [key.slice(0, TITLE_MAX), bounded(entry)]));
  }
  return value;
}

function pageInfo(raw) {
  return { ...bounded(raw), text: String(raw?.text ?? '').slice(0, TEXT_MAX) };
}

function largestPaint() {
  return new Promise((resolve) => {
    let value = null;
    try {
      new PerformanceObserver((list) => {
        const entries = list.getEntries();
        if (entries.length) value = entries[entries.length - 1].startTime;
      }).observe({ type: 'largest-contentful-paint', buffered: true });
    } catch {
      // not measured
    }
    setTimeout(() => resolve(value), 50);
  });
}

// ---------- Einordnung ----------

const isEmailField = (field) => field.type === 'email' || /e-?mail/i.test(field.name) || field.autocomplete === 'email';
const isPaymentField = (field) => /^cc-/.test(field.autocomplete) || /card|karte|iban|cvc|cvv|kreditkarte/i.test(field.name);

function classify(info, index, via) {
  const fields = info.forms.flatMap((form) => form.fields);
  const words = `${info.url} ${info.title} ${info.h1}`.toLowerCase();
  if (fields.some(isPaymentField) || /checkout|kasse|warenkorb|\/cart|zahlung|payment/.test(words)) return 'checkout';
  if (info.forms.some((form) => form.fields.some(isEmailField))) return index === 0 ? 'landing-optin' : 'optin';
  if (via === 'email-confirm' || /bestätigt|bestaetigt|confirmed|bestätigung/.test(words)) return 'bestaetigung';
  if (/danke|thank|vielen dank|fast geschafft/.test(words)) return 'danke';
  if (/upsell|\boto\b|einmaliges angebot/.test(words)) return 'upsell';
  if (info.prices.length) return 'sales';
  return index === 0 ? 'landing' : 'inhalt';
}

// ---------- Postfach (mail.tm-kompatibel) ----------

class Mailbox {
  constructor(base) {
    this.base = base.replace(/\/+$/, '');
  }

  async call(route, { method = 'GET', body, token } = {}) {
    const headers = { accept: 'application/json' };
    if (body) headers['content-type'] = 'application/json';
    if (token) headers.authorization = `Bearer ${token}`;
    const response = await fetch(this.base + route, { method, headers, body: body ? JSON.stringify(body) : undefined, signal: AbortSignal.timeout(15000) });
    if (!response.ok) throw new Error(`Postfach antwortet ${response.status} auf ${route}`);
    return response.json();
  }

  // The address; the password and the session stay in this object only.
  async open() {
    const domains = await this.call('/domains');
    const domain = domains['hydra:member']?.find((entry) => entry.isActive !== false)?.domain;
    if (!domain) throw new Error('Postfach ohne Domain');
    this.address = `nubrik-${crypto.randomBytes(5).toString('hex')}@${domain}`;
    const secret = crypto.randomBytes(18).toString('base64url');
    await this.call('/accounts', { method: 'POST', body: { address: this.address, password: secret } });
    this.token = (await this.call('/token', { method: 'POST', body: { address: this.address, password: secret } })).token;
    return this.address;
  }

  // The confirmation link of the first mail that has one, or null after `seconds`; `waiting`
  // runs before every look into the mailbox.
  async confirmationLink(seconds, abort, waiting) {
    const deadline = Date.now() + seconds * 1000;
    while (Date.now() < deadline) {
      abort.check();
      waiting();
      const list = await this.call('/messages', { token: this.token });
      for (const item of list['hydra:member'] ?? []) {
        const message = await this.call(`/messages/${encodeURIComponent(item.id)}`, { token: this.token });
        const link = pickConfirmation(message);
        if (link) return link;
      }
      await abort.race(new Promise((resolve) => setTimeout(resolve, 1500)));
    }
    return null;
  }
}

function pickConfirmation(message) {
  const html = [].concat(message.html ?? []).join('\n');
  const links = [];
  for (const match of html.matchAll(/<a\b[^>]*href\s*=\s*["']([^"']+)["'][^>]*>([\s\S]*?)<\/a>/gi)) {
    links.push({ href: match[1].replace(/&amp;/g, '&'), text: match[2].replace(/<[^>]+>/g, ' ') });
  }
  for (const match of String(message.text ?? '').matchAll(/https?:\/\/[^\s<>"')]+/g)) links.push({ href: match[0], text: '' });
  const usable = links.filter((link) => /^https?:\/\//i.test(link.href) && !/abmelden|unsubscribe|austragen|abbestellen/i.test(link.href + ' ' + link.text));
  const confirm = usable.find((link) => /bestät|bestaet|confirm|verif|aktivier|activate|optin|opt-in|double|ja,/i.test(link.href + ' ' + link.text));
  return (confirm ?? usable[0])?.href ?? null;
}

// ---------- Scan ----------

class Scan {
  constructor(options, out, progress, abort) {
    this.options = options;
    this.out = out;
    this.progress = progress;
    this.abort = abort;
    this.steps = [];
    this.records = [];
    this.optinUsed = false;
    this.stop = null;
    this.startedAt = new Date().toISOString();
  }

  send(fields) {
    this.progress.send({ total: this.options.maxSteps, ...fields });
  }

  // A call into the page (or its renderer), held to the step time-out and ended by an abort.
  inPage(work) {
    return this.abort.race(within(work, this.options.timeout * 1000, 'Die Seite'));
  }

  async run(playwright, executablePath) {
    this.send({ phase: 'browser', msg: 'Starte Chrome …' });
    const browser = await this.abort.race(playwright.chromium.launch({
      executablePath, headless: true, chromiumSandbox: process.getuid?.() !== 0, args: BROWSER_ARGS,
    }));
    this.video = this.options.video ? new ScrollVideo({
      browser, encoder: this.options.videoEncoder, seconds: this.options.videoMax, abort: this.abort, log: note,
      limit: this.options.timeout * 1000,
    }) : null;
    try {
      const context = await browser.newContext({ viewport: DESKTOP, acceptDownloads: false, locale: 'de-DE', serviceWorkers: 'block' });
      context.setDefaultTimeout(this.options.timeout * 1000);
      context.setDefaultNavigationTimeout(this.options.timeout * 1000);
      this.context = context;
      let page = await context.newPage();
      this.send({ phase: 'load', msg: `Lade ${this.options.url}` });
      await this.openStart(page);
      let via = 'start';
      for (;;) {
        this.abort.check();
        if (this.steps.length >= this.options.maxSteps) throw new Stop('max-steps');
        const info = await this.capture(page, via);
        const next = await this.nextStep(page, info);
        page = next.page;
        via = next.via;
      }
    } finally {
      await this.video?.close();
      await browser.close().catch(() => {});
    }
  }

  async openStart(page) {
    let response;
    try {
      response = await this.abort.race(page.goto(this.options.url, { waitUntil: 'load' }));
    } catch (error) {
      if (error instanceof Stop) throw error;
      throw new Exit(4, `Startseite nicht erreichbar: ${String(error.message).split('\n')[0]}`);
    }
    if (response && response.status() >= 400) throw new Exit(4, `Startseite antwortet mit HTTP ${response.status()}.`);
    this.hosting = hostingFrom(response?.headers() ?? {});
  }

  async settle(page) {
    await this.abort.race(page.waitForLoadState('load').catch(() => {}));
    await this.abort.race(page.waitForTimeout(250));
  }

  async capture(page, via) {
    const number = this.steps.length + 1;
    await this.settle(page);
    this.send({ step: number, phase: 'capture', msg: `Erfasse Schritt ${number}: ${page.url().slice(0, TITLE_MAX)}` });
    await this.inPage(page.setViewportSize(MOBILE));
    const work = path.join(this.out, 'steps', `.pending-${number}`);
    fs.mkdirSync(work, { recursive: true });
    const shoot = async (file, full) => {
      const height = full ? Math.min(await this.inPage(page.evaluate(() => document.documentElement.scrollHeight)), SHOT_HEIGHT) : undefined;
      const viewport = page.viewportSize();
      const options = { path: path.join(work, file) };
      if (full) options.clip = { x: 0, y: 0, width: viewport.width, height: Math.max(height, 1) };
      if (full) options.fullPage = true;
      await this.abort.race(page.screenshot(options));
    };
    await shoot('mobile.png', true);
    await shoot('above-the-fold-mobile.png', false);
    await this.inPage(page.setViewportSize(DESKTOP));
    await this.abort.race(page.waitForTimeout(100));
    await shoot('desktop.png', true);
    await shoot('above-the-fold-desktop.png', false);
    // Progress between the parts of a step keeps the app's watch for a silent scan at bay.
    this.send({ step: number, phase: 'inspect' });
    const cdp = await this.inPage(this.context.newCDPSession(page));
    const thumb = await this.inPage(cdp.send('Page.captureScreenshot', {
      format: 'jpeg', quality: 70, clip: { x: 0, y: 0, width: DESKTOP.width, height: DESKTOP.height, scale: 0.25 },
    }));
    await cdp.detach().catch(() => {});
    fs.writeFileSync(path.join(work, 'thumb.jpg'), Buffer.from(thumb.data, 'base64'));

    const info = pageInfo(await this.inPage(page.evaluate(inspectPage, { titleMax: TITLE_MAX, textMax: TEXT_MAX })));
    const lcp = await this.inPage(page.evaluate(largestPaint)).catch((error) => {
      if (error instanceof Stop) throw error;
      return null;
    });
    const video = await this.recordVideos(page, work, number);
    const kind = classify(info, this.steps.length, via);
    const id = `${String(number).padStart(2, '0')}-${kind}`;
    const dir = `steps/${id}`;
    fs.renameSync(work, path.join(this.out, dir));
    const step = {
      id, dir, url: info.url, title: info.title || info.h1 || info.url, kind, kindLabel: KIND_LABELS[kind] ?? kind,
      via, viaLabel: VIA_LABELS[via] ?? via,
      files: {
        desktop: 'desktop.png', mobile: 'mobile.png', thumb: 'thumb.jpg',
        aboveTheFold: { desktop: 'above-the-fold-desktop.png', mobile: 'above-the-fold-mobile.png' },
        ...(video ? { video } : {}),
      },
      summary: {
        sections: info.sections, primaryCta: info.cta ? { text: info.cta.text, href: info.cta.href } : null,
        forms: info.forms.map((form) => ({ fields: form.fields.filter((f) => f.type !== 'hidden').map((f) => ({ name: f.name, type: f.type, required: f.required })) })),
        prices: info.prices, countdown: info.countdown,
      },
    };
    const stepDir = path.join(this.out, dir);
    writeJson(path.join(stepDir, 'page.json'), { url: info.url, title: info.title, h1: info.h1, kind, via, summary: step.summary });
    writeJson(path.join(stepDir, 'design.json'), info.design);
    writeJson(path.join(stepDir, 'tech.json'), { ...info.tech, hosting: this.hosting ?? [], lcp, bytes: info.bytes });
    writeAtomic(path.join(stepDir, 'text.md'), `# ${step.title}\n\n${info.url}\n\n${info.text}\n`);
    this.steps.push(step);
    this.records.push({ info, lcp });
    this.writeFunnel();
    this.send({ event: 'step', step: number, id, title: step.title, kind, thumb: path.join(stepDir, 'thumb.jpg'), msg: `Schritt ${number} erfasst: ${step.title}` });
    return info;
  }

  // The scroll videos of the page, desktop and then mobile; null without any. The desktop video
  // encodes while the mobile one is recorded.
  async recordVideos(page, work, number) {
    if (!this.video) return null;
    const videos = {};
    const saving = [];
    const failed = (name, error) => {
      if (!(error instanceof Stop)) note(`Scroll-Video ${name} fehlgeschlagen: ${String(error?.message ?? error).split('\n')[0]}`);
    };
    for (const [device, size, name] of [['desktop', DESKTOP, 'Desktop'], ['mobile', MOBILE, 'Handy']]) {
      this.send({ step: number, phase: 'video', msg: `Scroll-Video ${name}, Schritt ${number} …` });
      await this.inPage(page.setViewportSize(size));
      const take = await this.video.take(page, size, device, work).catch((error) => {
        if (error instanceof Stop) throw error;
        failed(name, error);
      });
      if (!take) continue;
      // An abort meanwhile is seen by the scan's next check; this promise never rejects.
      saving.push(this.video.save(take).then((entry) => {
        if (entry) videos[device] = entry;
      }, (error) => failed(name, error)));
    }
    await this.inPage(page.setViewportSize(DESKTOP));
    await Promise.all(saving);
    return Object.keys(videos).length ? { ...(videos.desktop ? { desktop: videos.desktop } : {}), ...(videos.mobile ? { mobile: videos.mobile } : {}) } : null;
  }

  async nextStep(page, info) {
    if (info.captcha) throw new Stop('captcha');
    const kind = this.steps.at(-1).kind;
    if (kind === 'checkout') throw new Stop('checkout');
    if (kind === 'optin' || kind === 'landing-optin') {
      if (!this.options.optin) throw new Stop('optin-skipped');
      if (!this.optinUsed) return this.signUp(page, info);
    }
    if (this.mailbox && !this.confirmed) {
      this.confirmed = true;
      // Each look into the mailbox is progress the app sees, so a long wait is no stalled scan.
      const waiting = () => this.send({ phase: 'mail', msg: 'Warte auf die Bestätigungs-E-Mail …' });
      const link = await this.mailbox.confirmationLink(this.options.mailWait, this.abort, waiting);
      if (!link) throw new Stop('optin-failed');
      await this.abort.race(page.goto(link, { waitUntil: 'load' }));
      return { page, via: 'email-confirm' };
    }
    return this.follow(page, info);
  }

  async signUp(page, info) {
    const index = info.forms.findIndex((form) => form.fields.some(isEmailField));
    const fields = info.forms[index].fields.filter((field) => field.visible && field.type !== 'hidden' && field.type !== 'submit' && field.tag !== 'button');
    const plan = [];
    for (const field of fields) {
      const value = testValue(field);
      if (value === undefined) {
        if (field.required) throw new Stop('optin-manual');
        continue;
      }
      plan.push({ field, value });
    }
    this.send({ phase: 'optin', msg: 'Melde mich einmal mit einem Wegwerf-Postfach an …' });
    try {
      this.mailbox = new Mailbox(process.env.MAILTM_BASE || 'https://api.mail.tm');
      const address = await this.abort.race(this.mailbox.open());
      const form = page.locator('form').nth(index);
      for (const { field, value } of plan) {
        const input = form.locator(`[name="${cssEscape(field.name)}"], [id="${cssEscape(field.name)}"]`).first();
        if (value === true) await input.check();
        else await input.fill(value === '@' ? address : value);
      }
      this.optinUsed = true;
      await this.abort.race(Promise.all([
        page.waitForNavigation({ waitUntil: 'load' }),
        form.evaluate((element) => (element.requestSubmit ? element.requestSubmit() : element.submit())),
      ]));
    } catch (error) {
      if (error instanceof Stop || error instanceof Exit) throw error;
      throw new Stop('optin-failed');
    }
    return { page, via: 'form-submit' };
  }

  // The main call to action, or the popup it opens; never a download.
  async follow(page, info) {
    const cta = info.cta;
    if (!cta || cta.download || (cta.href && /\.(pdf|zip|dmg|exe|apk|docx?|xlsx?|mp3|mp4)(\?|$)/i.test(cta.href))) throw new Stop('no-next');
    const before = page.url();
    const popup = page.waitForEvent('popup', { timeout: 3000 }).catch(() => null);
    const navigation = page.waitForNavigation({ waitUntil: 'load', timeout: this.options.timeout * 1000 }).catch(() => null);
    await this.abort.race(page.locator(cta.selector).first().click({ noWaitAfter: true }).catch(() => {}));
    const opened = await this.abort.race(Promise.race([popup, navigation.then(() => null)]));
    if (opened) {
      await this.abort.race(opened.waitForLoadState('load').catch(() => {}));
      return { page: opened, via: 'popup' };
    }
    await this.abort.race(navigation);
    if (page.url() === before) throw new Stop('no-next');
    return { page, via: 'cta' };
  }

  funnelDocument() {
    const first = this.records[0]?.info.design ?? { roles: {}, palette: [], typography: {}, spacing: {} };
    const tech = { builder: [], frameworks: [], checkout: [], tracking: [], consent: [], email: [], hosting: this.hosting ?? [], other: [] };
    for (const { info } of this.records) {
      for (const [category, names] of Object.entries(info.tech)) tech[category] = [...new Set([...(tech[category] ?? []), ...names])];
    }
    const paints = this.records.map((record) => record.lcp).filter((value) => typeof value === 'number').sort((a, b) => a - b);
    if (paints.length) tech.lcpMedian = Math.round(paints[Math.floor(paints.length / 2)]);
    tech.totalMegabytes = Math.round((this.records.reduce((sum, record) => sum + record.info.bytes, 0) / 1e6) * 100) / 100;
    const stop = this.stop ? { reason: this.stop, message: STOP_MESSAGES[this.stop] } : { reason: 'error', message: 'Scan läuft noch oder wurde unterbrochen.' };
    return {
      schemaVersion: 1, generator: 'nubrik funnel-scan', startUrl: this.options.url, startedAt: this.startedAt,
      steps: this.steps, design: first, tech, stop, optin: { used: this.optinUsed },
      video: { recorded: this.steps.some((step) => step.files.video), max: this.options.video ? this.options.videoMax : 0 },
    };
  }

  writeFunnel() {
    writeJson(path.join(this.out, 'funnel.json'), this.funnelDocument());
  }

  finish(reason) {
    this.stop = reason;
    // A step cut short by the stop leaves no half-filled folder behind.
    const steps = path.join(this.out, 'steps');
    for (const entry of fs.existsSync(steps) ? fs.readdirSync(steps) : []) {
      if (entry.startsWith('.pending-')) fs.rmSync(path.join(steps, entry), { recursive: true, force: true });
    }
    this.writeFunnel();
    writeAtomic(path.join(this.out, 'index.html'), overviewPage(this.funnelDocument()));
    writeAtomic(path.join(this.out, 'design-tokens.css'), designTokens(this.funnelDocument().design));
  }
}

function testValue(field) {
  if (field.type === 'checkbox') return field.required ? true : undefined;
  if (isEmailField(field)) return '@';
  if (isPaymentField(field)) return undefined;
  const name = field.name.toLowerCase();
  if (/vorname|first|fname/.test(name)) return TEST_NAME.first;
  if (/nachname|last|lname|surname/.test(name)) return TEST_NAME.last;
  if (/name/.test(name)) return TEST_NAME.full;
  return undefined;
}

function cssEscape(value) {
  return String(value).replace(/["\\]/g, '\\$&');
}

function hostingFrom(headers) {
  const found = [];
  if (headers['x-vercel-id']) found.push('Vercel');
  if (headers['x-nf-request-id']) found.push('Netlify');
  if (headers['cf-ray']) found.push('Cloudflare');
  if (headers['x-amz-cf-id']) found.push('Amazon CloudFront');
  if (/github/i.test(headers.server ?? '')) found.push('GitHub Pages');
  return found;
}

const escapeHtml = (text) => String(text).replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);

function overviewPage(doc) {
  const rows = doc.steps.map((step) => `<article><a href="${escapeHtml(step.dir)}/desktop.png"><img src="${escapeHtml(step.dir)}/thumb.jpg" alt=""></a>
<h2>${escapeHtml(step.id)} · ${escapeHtml(step.kindLabel)}</h2><p>${escapeHtml(step.title)}</p><p><small>${escapeHtml(step.url)} · ${escapeHtml(step.viaLabel)}</small></p>
<p><a href="${escapeHtml(step.dir)}/mobile.png">Mobil</a> · <a href="${escapeHtml(step.dir)}/text.md">Text</a> · <a href="${escapeHtml(step.dir)}/design.json">Design</a></p></article>`).join('\n');
  return `<!doctype html><html lang="de"><head><meta charset="utf-8"><title>Funnel-Scan ${escapeHtml(doc.startUrl)}</title>
<style>body{font:15px/1.5 system-ui,sans-serif;margin:32px;background:#111;color:#eee}a{color:#c6f432}main{display:grid;grid-template-columns:repeat(auto-fill,minmax(280px,1fr));gap:20px}img{width:100%;border-radius:8px}</style>
</head><body><h1>Funnel-Scan</h1><p>${escapeHtml(doc.startUrl)} · ${doc.steps.length} Schritte · ${escapeHtml(doc.stop.message)}</p><main>
${rows}
</main></body></html>
`;
}

function designTokens(design) {
  const name = (text) => String(text).replace(/[^a-zA-Z0-9-]/g, '-');
  const lines = [':root {'];
  for (const [role, color] of Object.entries(design.roles ?? {})) lines.push(`  --color-${name(role)}: ${color};`);
  (design.palette ?? []).forEach((entry, index) => lines.push(`  --palette-${index + 1}: ${entry.hex};`));
  for (const [role, font] of Object.entries(design.typography ?? {})) {
    lines.push(`  --font-${name(role)}: "${String(font.family).replace(/["\\]/g, '')}";`);
    lines.push(`  --font-${name(role)}-size: ${font.size}px;`);
    lines.push(`  --font-${name(role)}-weight: ${font.weight};`);
  }
  for (const [key, value] of Object.entries(design.spacing ?? {})) lines.push(`  --space-${name(key)}: ${value}px;`);
  lines.push('}');
  return `/* Gemessen vom Funnel-Scan – nur ein Startpunkt, im eigenen Brand anpassen. */\n${lines.join('\n')}\n`;
}

// ---------- Ablauf ----------

async function main() {
  const abort = new AbortWatch();
  let options;
  try {
    options = parseArgs(process.argv.slice(2));
  } catch (error) {
    process.stderr.write(`${error.message}\n`);
    return error.code ?? 2;
  }
  const progress = new Progress(options.jsonProgress);
  abort.watch();
  let scan;
  try {
    const out = prepareOut(options.out);
    const playwright = loadPlaywright();
    const executablePath = findBrowser();
    scan = new Scan(options, out, progress, abort);
    await scan.run(playwright, executablePath);
    return 1;
  } catch (error) {
    if (error instanceof Exit) {
      process.stderr.write(`${error.message}\n`);
      return error.code;
    }
    const reason = error instanceof Stop ? error.reason : 'error';
    if (!(error instanceof Stop)) process.stderr.write(`Fehler: ${String(error?.message ?? error).split('\n')[0]}\n`);
    if (!scan) return reason === 'aborted' ? 130 : 1;
    scan.finish(reason);
    const code = reason === 'aborted' ? 130 : reason === 'error' ? 1 : 0;
    progress.send({ event: code === 0 ? 'done' : 'error', msg: STOP_MESSAGES[reason] });
    return code;
  }
}

main().then((code) => process.exit(code), (error) => {
  process.stderr.write(`Fehler: ${error?.message ?? error}\n`);
  process.exit(1);
});
