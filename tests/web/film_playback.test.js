// kosmodyn-batch's films in headless Chromium: the MP4 (H.264 High 4:4:4
// Predictive), the MP4 for any player (High, 4:2:0 at twice the size) and
// the WebM play in a <video>, and every frame, drawn on a canvas as the
// browser decodes it, shows the PNG of the same step: a pixel
// counts when it is within half a step of the palette's levels (0x55 apart)
// of its colour, the lone dots too.
'use strict';
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { test } = require('node:test');
const lib = require('./lib.js');

const Steps = [10, 20, 30, 40, 50, 60];
const FramesPerSecond = 2;  // the MP4 in two pieces: four frames and two

function makeFilms(folder) {
  const program = process.env.KD_BATCH;
  fs.copyFileSync(path.join(path.dirname(program), 'PROGRADE.SIM'), path.join(folder, 'PROGRADE.SIM'));
  for (const [film, ...options] of [['film.mp4'], ['any.mp4', '--any-player'], ['film.webm']]) {
    execFileSync(program, ['render', 'PROGRADE.SIM', '--set', 'steps=60', '--every', '10', '--fps',
                           String(FramesPerSecond), '--movie', film, '--out', 'frames', '--quiet', ...options],
                 { cwd: folder });
  }
  fs.writeFileSync(path.join(folder, 'index.html'),
                   '<!doctype html><body><video muted></video><canvas id="screen" width="640" height="480"></canvas>');
}

// Plays the film through, each frame drawn as it is shown (playing paused
// meanwhile, so that none is skipped): its size and the frames' RGB by number.
async function playedFrames(page, film) {
  const played = await page.evaluate(async (name, framesPerSecond) => {
    const video = document.querySelector('video');
    const canvas = document.getElementById('screen');
    const frames = {};
    const error = await new Promise((resolve) => {
      const take = (now, shown) => {
        video.pause();
        canvas.getContext('2d').drawImage(video, 0, 0, canvas.width, canvas.height);
        const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        let text = '';
        for (let i = 0; i < data.length; i += 4) text += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
        frames[Math.floor(shown.mediaTime * framesPerSecond + 0.01)] = btoa(text);
        video.requestVideoFrameCallback(take);
        video.play();
      };
      video.requestVideoFrameCallback(take);
      video.onended = () => resolve('');
      video.onerror = () => resolve('cannot play: ' + (video.error ? video.error.message || video.error.code : ''));
      video.src = name;
      video.playbackRate = 4;  // a frame each 125 ms, still many screen refreshes apart
      video.play();
    });
    return { error, size: `${video.videoWidth}x${video.videoHeight}`, frames };
  }, film, FramesPerSecond);
  const frames = {};
  for (const [n, rgb] of Object.entries(played.frames)) frames[n] = Buffer.from(rgb, 'base64');
  return { error: played.error, size: played.size, frames };
}

test('the films play in Chromium with the colours of the pictures', async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kosmodyn-films-'));
  makeFilms(folder);
  const site = await lib.serve(folder);
  const browser = await lib.launch();
  try {
    const page = await browser.newPage();
    await page.goto(site.url);
    // The shares of all pixels and of the lit ones within reach of their
    // colour: the exact MP4 keeps every one; lossy coding strays, hardly in
    // the MP4 for any player, dimming some dots in the WebM (a frame shown in
    // another's place would match only 98.5%).
    for (const [film, size, same, litSame] of [['film.mp4', '640x480', 1.0, 1.0], ['any.mp4', '1280x960', 0.999, 0.99],
                                               ['film.webm', '1280x960', 0.995, 0.8]]) {
      const played = await playedFrames(page, film);
      assert.strictEqual(played.error, '', film);
      assert.strictEqual(played.size, size, film);
      assert.deepStrictEqual(Object.keys(played.frames).map(Number), Steps.map((_, n) => n), `${film}: the frames shown`);
      for (let n = 0; n < Steps.length; ++n) {
        const shown = played.frames[n];
        const wanted = lib.readPng(fs.readFileSync(path.join(folder, 'frames', `PROGRADE-0000${Steps[n]}.png`)));
        let near = 0, lit = 0, litNear = 0;
        for (let i = 0; i < wanted.rgb.length; i += 3) {
          const close = Math.max(Math.abs(shown[i] - wanted.rgb[i]), Math.abs(shown[i + 1] - wanted.rgb[i + 1]),
                                 Math.abs(shown[i + 2] - wanted.rgb[i + 2])) < 0x55 / 2;
          const isLit = wanted.rgb[i] + wanted.rgb[i + 1] + wanted.rgb[i + 2] > 0;
          near += close;
          lit += isLit;
          litNear += isLit && close;
        }
        const pixels = wanted.rgb.length / 3;
        assert.ok(near >= same * pixels, `${film} step ${Steps[n]}: ${near} of ${pixels} pixels`);
        assert.ok(litNear >= litSame * lit, `${film} step ${Steps[n]}: ${litNear} of ${lit} dots`);
      }
    }
  } finally {
    await browser.close();
    site.close();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
