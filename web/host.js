// A host page for the package build: logs every message the game sends, answers "get_coins", shows
// simulated full-screen and rewarded ads, and calls the game's methods from its controls.
(function () {
  'use strict';

  // @include parts/ad-overlay.js
  var frame = document.getElementById('game');
  var log = document.getElementById('log');
  var coins = 50;
  // Everything this page received, for anyone (tests) who wants to look.
  window.hostMessages = [];

  function line(kind, text) {
    var li = document.createElement('li');
    li.className = kind;
    li.textContent = (kind === 'in' ? '← ' : '→ ') + text;
    log.appendChild(li);
    li.scrollIntoView({block: 'nearest'});
  }

  function call(method, arg) {
    var message = {latchkey: 'call', method: method};
    if (arg !== undefined) message.arg = arg;
    line('out', method + (arg !== undefined ? '(' + JSON.stringify(arg) + ')' : '()'));
    // Only the game's own origin may read it: the frame is served beside this page.
    frame.contentWindow.postMessage(message, window.location.origin);
  }
  window.callGame = call;

  function showCoins() {
    document.getElementById('coins').textContent = String(coins);
  }

  function showAd(title, reward) {
    call('game_pause_status', 0);
    showAdOverlay(title, function () {
      if (reward) line('in', '(the game has already added the reward\'s coins)');
      call('game_pause_status', 1);
      call('back_to_game');
    });
  }

  window.addEventListener('message', function (e) {
    if (e.source !== frame.contentWindow || e.origin !== window.location.origin) return;
    var d = e.data;
    if (!d || d.latchkey !== 'game' || typeof d.call !== 'string' || !Array.isArray(d.args)) return;
    window.hostMessages.push({call: d.call, args: d.args.slice()});
    line('in', d.call + '(' + d.args.map(function (a) { return JSON.stringify(a); }).join(', ') + ')');
    if (d.call === 'gd_ad_fun' || d.call === 'gd_mid_ad_fun') showAd('Advertisement', false);
    if (d.call === 'gd_RV_ad_fun') showAd('Rewarded video', true);
    if (d.call !== 'send_message_fun') return;
    var name = d.args[1], value = d.args[2];
    if (name === 'get_coins') call('android_coin_update', coins);
    if (name === 'pass_coins' && /^-?\d+$/.test(String(value))) {
      coins = parseInt(value, 10);
      showCoins();
    }
  });

  document.querySelectorAll('button[data-call]').forEach(function (b) {
    b.addEventListener('click', function () {
      var arg = b.dataset.arg;
      call(b.dataset.call, arg === undefined ? undefined : parseInt(arg, 10));
    });
  });
  document.getElementById('send-coins').addEventListener('click', function () {
    coins = parseInt(document.getElementById('coin-value').value, 10) || 0;
    showCoins();
    call('android_coin_update', coins);
  });
  document.getElementById('send-domain').addEventListener('click', function () {
    call('nimbus_call', document.getElementById('domain').value);
  });
  document.getElementById('send-any').addEventListener('click', function () {
    var arg = document.getElementById('any-arg').value;
    call(document.getElementById('any-method').value, arg === '' ? undefined : arg);
  });
  showCoins();
})();
