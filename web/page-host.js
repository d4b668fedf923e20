// The plain web page's own host: full-screen and rewarded ads are simulated on the page, and the
// game's messages are written to the console. (In the package build the host page does this.)
(function () {
  'use strict';

  var AD_SECONDS = 3;

  function showAd(title) {
    var ad = document.getElementById('ad');
    var close = document.getElementById('ad-close');
    document.getElementById('ad-title').textContent = title;
    ad.hidden = false;
    // The game's sound rests while the ad plays.
    if (window.Module && window.Module.latchkeyCall) window.Module.latchkeyCall('game_pause_status', 0);
    var left = AD_SECONDS;
    close.disabled = true;
    close.textContent = 'Close (' + left + ')';
    var timer = setInterval(function () {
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
