// The browser build played as a player meets it, in Debian's headless chromium (SwiftShader's WebGL 2),
// through the DevTools protocol. Every tap is a touch at a control the game itself says is there (its
// print-ui answer to window.ridgeline.ask), never a fixed pixel. Usage:
//   node web-test.mjs BASE_URL OUT_DIR [CASE...]     (cases: loop tablet private keyboard gamepad)
import puppeteer from 'puppeteer-core';

const [base, out, ...wanted] = process.argv.slice(2);
const PHONE = {name: 'phone', width: 800, height: 360, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const TABLET = {name: 'tablet', width: 1280, height: 800, deviceScaleFactor: 2, isMobile: true, hasTouch: true};
const started = Date.now();
const clock = () => ((Date.now() - started) / 1000).toFixed(0).padStart(4) + ' s';
const say = text => console.log(`web-test ${clock()}: ${text}`);
const sleep = ms => new Promise(r => setTimeout(r, ms));

function check(ok, what) {
  if (!ok) throw new Error(what);
}

class Game {
  constructor(page, cdp, viewport, label) {
    Object.assign(this, {page, cdp, viewport, label, lines: [], fingers: new Map()});
    page.on('console', m => this.lines.push(m.text()));
    page.on('pageerror', e => this.lines.push('page error: ' + e.message));
  }

  static async open(context, viewport, label, before, query = '') {
    const page = await context.newPage();
    await page.setViewport(viewport);
    if (before) await page.evaluateOnNewDocument(before);
    const game = new Game(page, await page.createCDPSession(), viewport, label);
    await page.goto(`${base}/index.html${query}`);
    return game;
  }

  // A game that stopped (a crash in the module) answers nothing again: fail at once, saying why.
  stopped() {
    return this.lines.find(l => /Aborted|RuntimeError|page error/.test(l));
  }

  async waitLine(pattern, seconds) {
    for (const until = Date.now() + seconds * 1000; Date.now() < until; await sleep(250)) {
      const line = this.lines.find(l => pattern.test(l));
      if (line) return line;
      check(!this.stopped(), `the game stopped: ${this.stopped()}`);
    }
    throw new Error(`no line like ${pattern} in ${seconds} s`);
  }

  // Runs `fn(...args)` in the page. Not page.evaluate: puppeteer marks that as a user gesture, which
  // would let sound start before any touch.
  async js(fn, ...args) {
    const r = await this.cdp.send('Runtime.evaluate', {
      expression: `(${fn.toString()})(...${JSON.stringify(args)})`, awaitPromise: true, returnByValue: true,
    });
    if (r.exceptionDetails) throw new Error('in the page: ' + (r.exceptionDetails.exception?.description || r.exceptionDetails.text));
    return r.result.value;
  }

  // Runs script command lines in the game between its frames; their printed lines, or an error.
  async ask(text, seconds = 180) {
    check(!this.stopped(), `the game stopped: ${this.stopped()}`);
    const answer = await this.js((t, ms) => new Promise(resolve => {
      const timer = setTimeout(() => resolve({ok: false, output: `no answer in ${ms / 1000} s`}), ms);
      const go = () => {
        if (!window.ridgeline) return setTimeout(go, 100);
        window.ridgeline.ask(t).then(a => { clearTimeout(timer); resolve(a); });
      };
      go();
    }), text, seconds * 1000);
    check(answer.ok, `the game answered "${text}" with: ${answer.output.trim()}`);
    return answer.output.split('\n').filter(l => l.length);
  }

  async controls() {
    return (await this.ask('print-ui')).filter(l => l.startsWith('{')).map(l => JSON.parse(l));
  }

  // The one control on screen whose path is `name` or ends with "/name" (or the first of a list of
  // names that shows), waited for until it stands still (screens slide in).
  async find(name, seconds = 120, {interactable = true} = {}) {
    const until = Date.now() + seconds * 1000;
    const names = [].concat(name);
    let seen = [], last = '';
    while (Date.now() < until) {
      seen = await this.controls();
      let c = [];
      for (const n of names) if (!c.length) c = seen.filter(c => c.path === n || c.path.endsWith('/' + n));
      check(c.length <= 1, `${c.length} controls match ${name}: ${c.map(x => x.path).join(', ')}`);
      const here = c.length === 1 && (!interactable || c[0].interactable) ? JSON.stringify(c[0].rect) : '';
      if (here && here === last) return c[0];
      last = here;
      if (!here) await sleep(250);
    }
    throw new Error(`${name} did not show in ${seconds} s; on screen: ` +
                    seen.filter(c => c.interactable).map(c => `${c.path} "${c.text}"`).join(', '));
  }

  async value(name) {
    const c = await this.find(name, 30, {interactable: false});
    return c.value;
  }

  async gone(name, seconds = 60) {
    const until = Date.now() + seconds * 1000;
    while (Date.now() < until) {
      if (!(await this.controls()).some(c => c.path === name || c.path.endsWith('/' + name))) return;
      await sleep(250);
    }
    throw new Error(`${name} still shows after ${seconds} s`);
  }

  // Window pixels (what print-ui reports) per CSS pixel (what touches are given in).
  async scale() {
    if (!this.ratio)
      this.ratio = await this.js(() => {
        const c = document.getElementById('canvas');
        return c.width / c.getBoundingClientRect().width;
      });
    return this.ratio;
  }

  async point(c, dx = 0, dy = 0) {
    const s = await this.scale();
    return {x: (c.rect.x + c.rect.w / 2 + dx * c.rect.w) / s, y: (c.rect.y + c.rect.h / 2 + dy * c.rect.h) / s};
  }

  // Real touches: every finger down at once is in every event, as a touch screen reports them.
  async touch(type) {
    const touchPoints = [...this.fingers].map(([id, p]) => ({x: p.x, y: p.y, id, radiusX: 8, radiusY: 8}));
    await this.cdp.send('Input.dispatchTouchEvent', {type, touchPoints});
  }
  async down(id, p) {
    this.fingers.set(id, p);
    await this.touch('touchStart');
  }
  async move(id, p) {
    this.fingers.set(id, p);
    await this.touch('touchMove');
  }
  async up(id) {
    this.fingers.delete(id);
    await this.touch('touchEnd');
  }

  // A quick tap, down and up back to back, at the centre of the control.
  async tap(name, seconds) {
    const c = await this.find(name, seconds);
    await this.down(9, await this.point(c));
    await this.up(9);
    return c;
  }

  async shot(name) {
    const v = this.viewport;
    const file = `${out}/${name}-${v.name}-${v.width}x${v.height}@${v.deviceScaleFactor}.png`;
    await this.page.screenshot({path: file});
    say(`${this.label}: screenshot ${file.split('/').pop()}`);
  }

  async storageIdle() {
    for (let i = 0; i < 100 && !(await this.js(() => window.ridgeline.storageIdle())); i++) await sleep(100);
  }

  async fps(frames = 20) {
    const t = Date.now();
    await this.ask(`frames ${frames}`);
    return frames / ((Date.now() - t) / 1000);
  }
}

// The terms, the menu, the worlds: a new player's way into a Forest run, by touch.
async function intoRun(game, shots) {
  const t = Date.now();
  await game.find('TermsPopup/Card/Accept', 240);
  say(`${game.label}: the terms showed ${((Date.now() - t) / 1000).toFixed(1)} s after the page opened`);
  if (shots) await game.shot('intro');
  const before = await game.js(() => window.ridgeline.soundStates());
  await game.tap('TermsPopup/Card/Accept');
  await game.find('MainScreen/Owned/MainPlayButton', 120);
  say(`${game.label}: the menu showed ${((Date.now() - t) / 1000).toFixed(1)} s after the page opened`);
  if (shots) await game.shot('menu');
  await game.tap('MainScreen/Owned/MainPlayButton');
  // With one world owned, PLAY goes straight into it; otherwise the worlds are chosen from.
  if ((await game.find(['MotorButtons/Gas', 'WorldForest/SelectButton'], 120)).path.endsWith('SelectButton'))
    await game.tap('WorldForest/SelectButton');
  await game.find('MotorButtons/Gas', 120);
  return before;
}

// Holds GAS until the nearly dry tank ends the run; the results are on screen when this returns.
async function driveToResults(game) {
  const gas = await game.find('MotorButtons/Gas');
  await game.ask('fuel 0.04');
  await game.down(1, await game.point(gas));
  let back;
  for (const until = Date.now() + 300000; !back && Date.now() < until;) {
    const on = await game.controls();
    back = on.find(c => c.path.endsWith('/BackToMenuBtn') && c.interactable);
    if (!back) await sleep(500);
  }
  await game.up(1);
  check(back, 'the results did not show within 300 s of a nearly dry tank');
  return back;
}

const cases = {
  // The whole loop on a phone by touch only: terms, choose, play, pedals with a second finger, pause,
  // game over, an upgrade bought in the garage, a reload that still has it.
  async loop(browser) {
    const context = await browser.createBrowserContext();
    const game = await Game.open(context, PHONE, 'loop');
    const soundBefore = await intoRun(game, true);
    const sound = await game.js(() => window.ridgeline.soundStates());
    check(sound.length > 0, 'the game made no audio context');
    check(soundBefore.every(s => s === 'suspended'), `sound played before any touch: ${soundBefore}`);
    check(sound.every(s => s === 'running'), `the first touch did not start the sound: ${sound}`);
    say(`loop: sound ${soundBefore.join(',')} before the first touch, ${sound.join(',')} after`);

    const gas = await game.find('MotorButtons/Gas');
    const brake = await game.find('MotorButtons/Brake');
    const stick = await game.find('SteeringJoystick');
    const d0 = await game.value('Hud/DistanceText');
    await game.down(1, await game.point(gas));
    await game.ask('wait 3');
    const d1 = await game.value('Hud/DistanceText');
    check(d1 > d0, `GAS held for 3 s of game time did not move the car (${d0} m, then ${d1} m)`);
    say(`loop: GAS held, ${d0} m -> ${d1} m; ${(await game.fps()).toFixed(1)} frames a second`);
    // A second finger steers while the first stays on GAS.
    await game.down(2, await game.point(stick));
    await game.move(2, await game.point(stick, 0.3, 0));
    await game.ask('frames 2');
    const steer = (await game.find('SteeringJoystick', 30)).x;
    await game.ask('wait 2');
    const d2 = await game.value('Hud/DistanceText');
    await game.shot('run');
    await game.up(2);
    check(steer > 0.3, `a second finger on the stick did not steer while GAS was held (stick ${steer})`);
    check(d2 > d1, `GAS stopped when a second finger steered (${d1} m, then ${d2} m)`);
    // BRAKE with GAS still held: the car stops gaining ground.
    await game.down(3, await game.point(brake));
    await game.ask('wait 2');
    const d3 = await game.value('Hud/DistanceText');
    await game.ask('wait 2');
    const d4 = await game.value('Hud/DistanceText');
    await game.up(3);
    await game.up(1);
    check(d4 - d3 < d2 - d1, `BRAKE held beside GAS did not slow the car (${d3} m -> ${d4} m)`);
    say(`loop: steering ${steer.toFixed(2)} beside GAS, ${d1} m -> ${d2} m; BRAKE beside GAS ${d3} m -> ${d4} m`);

    await game.tap('Hud/PauseButton');
    await game.find('PausePanel/Card/ResumeButton', 30);
    const p0 = await game.value('Hud/DistanceText');
    await game.ask('frames 10');
    check((await game.value('Hud/DistanceText')) === p0, 'the run went on while paused');
    await game.tap('PausePanel/Card/ResumeButton');
    await game.gone('PausePanel/Card/ResumeButton', 30);
    say('loop: paused and resumed by touch');

    await driveToResults(game);
    const earned = await game.value('AllMoneyText');
    const distance = await game.value('EndDistanceText');
    await game.shot('results');
    say(`loop: game over at ${distance} m, ${earned} coins`);
    await game.tap('BackToMenuBtn');
    // A new player's first visit after a run opens the prize wheel over the garage.
    await game.tap('FortuneWheelPanel/Sheet/Card/CloseButton', 120);
    const buy = await game.find('EngineUpgrade/BuyButton', 60);
    const coins = Number((await game.find('TopPanel/CoinsPill')).text.replace(/\D/g, ''));
    const price = Number(buy.text.replace(/\D/g, ''));
    check(coins >= price, `${coins} coins after the first run, the engine's first level costs ${price}`);
    await game.tap('EngineUpgrade/BuyButton');
    for (let i = 0; i < 20 && (await game.find('EngineUpgrade/Level', 30, {interactable: false})).text !== '1 / 4'; i++)
      await sleep(250);
    const level = (await game.find('EngineUpgrade/Level', 30, {interactable: false})).text;
    check(level === '1 / 4', `the engine upgrade reads "${level}" after buying it`);
    const left = Number((await game.find('TopPanel/CoinsPill')).text.replace(/\D/g, ''));
    check(left === coins - price, `${coins} coins less ${price} left ${left}`);
    say(`loop: bought the engine's first level for ${price}: ${coins} -> ${left} coins`);

    await game.storageIdle();
    await game.page.reload();
    await game.find('MainScreen/Owned/MainPlayButton', 240);
    const kept = Number((await game.find('TopPanel/CoinsPill')).text.replace(/\D/g, ''));
    check(kept === left, `after a reload the wallet shows ${kept}, not ${left}`);
    await game.tap('MainScreen/Owned/GarageButton');
    const again = (await game.find('EngineUpgrade/Level', 60, {interactable: false})).text;
    check(again === '1 / 4', `after a reload the engine upgrade reads "${again}"`);
    say(`loop: after a reload ${kept} coins and the engine at ${again}`);
    await context.close();
  },

  // The same screens at a tablet's size.
  async tablet(browser) {
    const context = await browser.createBrowserContext();
    const game = await Game.open(context, TABLET, 'tablet');
    await intoRun(game, true);
    const gas = await game.find('MotorButtons/Gas');
    await game.down(1, await game.point(gas));
    await game.ask('wait 3');
    await game.shot('run');
    await game.up(1);
    await driveToResults(game);
    await game.shot('results');
    await context.close();
  },

  // Storage the browser refuses (private mode): the game plays and says progress will not be kept.
  // Missing IndexedDB and an open() that fails are both seen in browsers; storage that opens but then
  // refuses every write (a full disk, a quota) says the same at the first save.
  async private(browser) {
    const ways = {
      missing: () => Object.defineProperty(window, 'indexedDB', {get: () => undefined}),
      refused: () => {
        IDBFactory.prototype.open = function () {
          const request = {error: new DOMException('The user denied permission', 'InvalidStateError')};
          setTimeout(() => request.onerror && request.onerror.call(request, {target: request, preventDefault() {}}));
          return request;
        };
      },
      full: () => {
        IDBObjectStore.prototype.put = function () {
          throw new DOMException('The quota has been exceeded', 'QuotaExceededError');
        };
      },
    };
    for (const [way, before] of Object.entries(ways)) {
      const context = await browser.createBrowserContext();
      const game = await Game.open(context, PHONE, `private (${way})`, before);
      await intoRun(game, false);
      const notice = await game.js(() => {
        const n = document.getElementById('notice');
        return getComputedStyle(n).display === 'none' ? '' : n.textContent;
      });
      check(/progress will not be kept/.test(notice), `no notice that progress will not be kept (shown: "${notice}")`);
      if (way === 'missing') await game.shot('storage-notice');
      if (way !== 'full') check(!(await game.js(() => window.ridgeline.storageKept())), 'storage said to be kept');
      const gas = await game.find('MotorButtons/Gas');
      const d0 = await game.value('Hud/DistanceText');
      await game.down(1, await game.point(gas));
      await game.ask('wait 3');
      const d1 = await game.value('Hud/DistanceText');
      await game.up(1);
      check(d1 > d0, `the game did not drive without storage (${d0} m, then ${d1} m)`);
      say(`private (${way}): "${notice}", and it drives (${d0} m -> ${d1} m)`);
      await context.close();
    }
  },

  // Arrow keys drive, and Escape pauses, through SDL's browser keyboard.
  async keyboard(browser) {
    const context = await browser.createBrowserContext();
    const game = await Game.open(context, PHONE, 'keyboard');
    await intoRun(game, false);
    const d0 = await game.value('Hud/DistanceText');
    await game.page.keyboard.down('ArrowUp');
    await game.ask('wait 3');
    const d1 = await game.value('Hud/DistanceText');
    await game.page.keyboard.up('ArrowUp');
    check(d1 > d0, `ArrowUp held for 3 s did not move the car (${d0} m, then ${d1} m)`);
    await game.page.keyboard.press('Escape');
    await game.find('PausePanel/Card/ResumeButton', 30);
    say(`keyboard: ArrowUp drove ${d0} m -> ${d1} m, Escape paused`);
    await context.close();
  },

  // A standard-mapping gamepad (the browser's Gamepad API, faked in the page): its left stick drives.
  async gamepad(browser) {
    const context = await browser.createBrowserContext();
    const pad = () => {
      const state = {axes: [0, 0, 0, 0], pressed: new Array(17).fill(false)};
      window.fakePad = state;
      const gamepad = () => ({
        id: 'Test Gamepad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
        timestamp: performance.now(), axes: state.axes.slice(),
        buttons: state.pressed.map(p => ({pressed: p, touched: p, value: p ? 1 : 0})),
      });
      navigator.getGamepads = () => [gamepad()];
    };
    const game = await Game.open(context, PHONE, 'gamepad', pad);
    await intoRun(game, false);
    const d0 = await game.value('Hud/DistanceText');
    await game.js(() => { window.fakePad.axes[1] = -1; });
    await game.ask('wait 3');
    const d1 = await game.value('Hud/DistanceText');
    await game.js(() => { window.fakePad.axes[1] = 0; });
    const named = game.lines.find(l => /gamepad:/.test(l)) || 'no gamepad line in the log';
    check(d1 > d0, `the left stick held up for 3 s did not move the car (${d0} m, then ${d1} m; ${named})`);
    say(`gamepad: the left stick drove ${d0} m -> ${d1} m (${named})`);
    await context.close();
  },
};

// The page runs a script served beside it (?script=NAME) and prints its lines to the console; a script
// that is not there is said so, and the game starts as usual.
cases.script = async function (browser) {
  const context = await browser.createBrowserContext();
  const game = await Game.open(context, PHONE, 'script', null, '?script=web-test-drive.txt');
  const line = await game.waitLine(/^distance: \d+ m/, 240);
  await game.waitLine(/the game has ended/, 60);
  const metres = Number(line.match(/\d+/)[0]);
  check(metres > 0, `the scripted drive printed "${line}"`);
  const missing = await Game.open(context, PHONE, 'script (missing)', null, '?script=no-such-script.txt');
  const refusal = await missing.waitLine(/cannot fetch the script/, 60);
  // The first page accepted the terms in this profile: the second opens on the menu.
  await missing.find('MainScreen/Owned/MainPlayButton', 240);
  say(`script: the served script drove ("${line}"); a missing one: "${refusal}"`);
  await context.close();
};

const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium', headless: true, protocolTimeout: 900000,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
         '--autoplay-policy=document-user-activation-required'],
});
let failed = 0;
for (const name of wanted.length ? wanted : Object.keys(cases)) {
  if (!cases[name]) {
    console.error(`web-test: no case named ${name} (${Object.keys(cases).join(', ')})`);
    process.exit(2);
  }
  const t = Date.now();
  try {
    await cases[name](browser);
    say(`${name}: passed in ${((Date.now() - t) / 1000).toFixed(0)} s`);
  } catch (e) {
    failed++;
    say(`${name}: FAILED after ${((Date.now() - t) / 1000).toFixed(0)} s: ${e.message}`);
    for (const p of await browser.pages()) await p.screenshot({path: `${out}/failed-${name}.png`}).catch(() => {});
  }
}
await browser.close();
say(failed ? `${failed} case(s) failed` : 'every case passed');
process.exit(failed ? 1 : 0);
