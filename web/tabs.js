// One tab plays at a time. The game keeps its progress in the browser's store for this site, and two
// tabs playing at once would each write their own, older progress over the other's. The tab holding
// the lock plays. A tab opened beside it says so and waits: "Play here" asks the playing tab to stop
// (its last save kept first), and the waiting tab then starts from that save; it also starts by itself
// once the playing tab closes. A tab that handed the game over says so and can take it back.
(function () {
  'use strict';

  var LOCK = 'latchkey-play';
  var TAKE_BACK = 'latchkey-take-back';  // sessionStorage: a stopped tab reloads to take the game back
  var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('latchkey-tabs') : null;
  var locks = navigator.locks;

  // A page over the game, in the game's colours, with one button.
  function cover(id, title, text, onPlay) {
    var box = document.getElementById(id);
    if (!box) {
      box = document.createElement('div');
      box.id = id;
      box.className = 'cover';
      box.setAttribute('role', 'dialog');
      box.setAttribute('aria-labelledby', id + '-title');
      var plate = document.createElement('div');
      plate.className = 'plate';
      var h = document.createElement('h1');
      h.id = id + '-title';
      var p = document.createElement('p');
      var b = document.createElement('button');
      b.type = 'button';
      b.textContent = 'Play here';
      plate.append(h, p, b);
      box.append(plate);
      document.body.append(box);
    }
    box.querySelector('h1').textContent = title;
    box.querySelector('p').textContent = text;
    var button = box.querySelector('button');
    button.disabled = false;
    button.onclick = function () {
      button.disabled = true;
      onPlay();
    };
    box.hidden = false;
    button.focus();
  }

  // Resolves once this tab may play. When another tab asks for the game, `stop()` is called: it resolves
  // once this tab's game has stopped with its last save kept, and the lock goes to the other tab.
  function claim(stop) {
    if (!locks || !channel) {
      console.warn('this browser cannot keep the game to one tab: every tab plays on its own');
      return Promise.resolve();
    }
    return new Promise(function (resolve) {
      var asking = null;
      var holding = function (lock) {
        if (!lock) return null;
        clearInterval(asking);
        var waiting = document.getElementById('elsewhere');
        if (waiting) waiting.hidden = true;
        resolve();
        // Kept until another tab asks for the game.
        return new Promise(function (release) {
          channel.onmessage = function (e) {
            if (!e.data || e.data.latchkey !== 'take') return;
            channel.onmessage = null;
            Promise.resolve(stop()).then(function () {
              cover('moved', 'Latchkey is playing in another tab',
                    'The game went on there with your progress. You can bring it back here.', function () {
                      sessionStorage.setItem(TAKE_BACK, '1');
                      location.reload();
                    });
              release();
            });
          };
        });
      };
      // Asked again each second: a tab that gets the lock meanwhile hears it too.
      var take = function () {
        channel.postMessage({latchkey: 'take'});
        asking = setInterval(function () { channel.postMessage({latchkey: 'take'}); }, 1000);
      };
      var wait = function () { locks.request(LOCK, holding); };
      if (sessionStorage.getItem(TAKE_BACK)) {
        sessionStorage.removeItem(TAKE_BACK);
        take();
        wait();
        return;
      }
      locks.request(LOCK, {ifAvailable: true}, function (lock) {
        if (lock) return holding(lock);
        cover('elsewhere', 'Latchkey is open in another tab',
              'One tab plays at a time, so no progress is lost between them.', take);
        wait();
        return null;
      });
    });
  }

  window.latchkeyTabs = {claim: claim};
})();
