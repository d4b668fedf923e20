  // How long an ad keeps its close button off (?ad-seconds=N changes it).
  var askedSeconds = parseInt(new URLSearchParams(window.location.search).get('ad-seconds'), 10);
  var AD_SECONDS = askedSeconds >= 0 && askedSeconds <= 30 ? askedSeconds : 3;

  // Shows the page's ad (#ad) under `title`: its close button counts down AD_SECONDS first, and closing
  // hides it and calls `closed`.
  function showAdOverlay(title, closed) {
    var ad = document.getElementById('ad'), close = document.getElementById('ad-close');
    document.getElementById('ad-title').textContent = title;
    ad.hidden = false;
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
      closed();
    };
  }
