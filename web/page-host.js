// The plain web page's own host: the game's messages are written to the console, and its ads are
// simulated on the page only when the address asks for them (?ads=on), for trying the page out: a
// player's page shows none. (In the package build the host page does this.)
(function () {
  'use strict';

  var SHOW_ADS = new URLSearchParams(window.location.search).get('ads') === 'on';
  // @include parts/ad-overlay.js

  // The game's sound rests while the ad plays.
  function pause(status) {
    if (window.Module && window.Module.latchkeyCall) window.Module.latchkeyCall('game_pause_status', status);
  }

  function showAd(title) {
    if (!SHOW_ADS) return;
    showAdOverlay(title, function () {
      pause(1);
      document.getElementById('canvas').focus();
    });
    pause(0);
  }

  window.latchkeyPageHost = {
    gd_ad_fun: function () { showAd('Advertisement'); },
    gd_mid_ad_fun: function () { showAd('Advertisement'); },
    gd_RV_ad_fun: function () { showAd('Rewarded video: 10 coins'); },
    send_message_fun: function (type, name, value) { console.log('host message: ' + type + ' ' + name + ' ' + value); },
  };
})();
