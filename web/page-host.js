// The plain web page's own host: the game's messages are written to the console, and its ads are
// simulated on the page only when the address asks for them (?ads=on), for trying the page out: a
// player's page shows none. (In the package build the host page does this.)
(function () {
  'use strict';

  var query = new URLSearchParams(window.location.search);
  var SHOW_ADS = query.get('ads') === 'on';
  // How long an ad keeps its close button off (?ad-seconds=N changes it).
  var asked = parseInt(query.get('ad-seconds'), 10);
  var AD_SECONDS = asked >= 0 && asked <= 30 ? asked : 3;

  function showAd(title) {
    if (!SHOW_ADS) return;
    var ad = document.getElementById('ad');
    var close = document.getElementById('ad-close');
    document.getElementById('ad-title').textContent = title;
    ad.hidden = false;
    // The game's sound rests while the ad plays.
    if (window.Module && window.Module.latchkeyCall) window.Module.latchkeyCall('game_pause_status', 0);
    var left = AD_SECONDS;
    close.disabled = left > 0;
    close.textContent = left > 0 ? 'Close (' + left + ')' : 'Close';
    var timer = left > 0 && setInterval(function () {
      left -= 1;
      close.textContent = left > 0 ? 'Close (' + left + ')' : 'Close';
      if (left <= 0) {
        clearInterval(timer);
        close.disabled = false;
      }
    }, 1000);
    close.onclick = function () {
      ad.hidden = true;
      if (window.Module && window.Module.latchkeyCall) window.Module.latchkeyCall('game_pause_status', 1);
      document.getElementById('canvas').focus();
    };
  }

  window.latchkeyPageHost = {
    gd_ad_fun: function () { showAd('Advertisement'); },
    gd_mid_ad_fun: function () { showAd('Advertisement'); },
    gd_RV_ad_fun: function () { showAd('Rewarded video: 10 coins'); },
    send_message_fun: function (type, name, value) { console.log('host message: ' + type + ' ' + name + ' ' + value); },
  };
})();
