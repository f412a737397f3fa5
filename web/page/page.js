// The page's only traffic is its own WebSocket to the server that served it.
"use strict";
(function () {
  const lampes = [], barres = [];
  const zoneLampes = document.getElementById("lampes");
  const zoneBarres = document.getElementById("barres");
  for (let i = 0; i < 16; i++) {
    const d = document.createElement("div");
    d.className = "lampe";
    d.id = "lampe" + i;
    zoneLampes.appendChild(d);
    lampes.push(d);
  }
  for (let i = 0; i < 10; i++) {
    const d = document.createElement("div");
    d.className = "barre";
    zoneBarres.appendChild(d);
    barres.push(d);
  }
  const directs = Array.from(document.querySelectorAll(".direct"));
  const marche = document.getElementById("marche");
  const init = document.getElementById("initialisation");
  const modes = document.getElementById("modes");
  const modeCourant = document.getElementById("modeCourant");
  const perdue = document.getElementById("perdue");
  let ws = null;
  let enMarche = false;
  let echecs = 0;

  function envoyer(o) {
    if (ws && ws.readyState === WebSocket.OPEN) ws.send(JSON.stringify(o));
  }

  function montrer(e) {
    for (let i = 0; i < 16; i++) lampes[i].classList.toggle("allumee", e.lampes[i] === "1");
    for (let i = 0; i < 10; i++) barres[i].style.height = e.barres[i] + "%";
    e.boutons.forEach(function (b, i) { directs[i].classList.toggle("bas", b); });
    enMarche = e.marche;
    marche.textContent = enMarche ? marche.dataset.arret : marche.dataset.lancement;
    init.disabled = enMarche;
    modeCourant.textContent = e.mode;
    if (e.legendes) e.legendes.forEach(function (l, i) { directs[i].textContent = l; });
    if (e.modes) {
      modes.textContent = "";
      e.modes.forEach(function (m, i) {
        const o = document.createElement("option");
        o.value = i;
        o.textContent = m;
        modes.appendChild(o);
      });
    }
    const position = Array.from(modes.options).findIndex(function (o) { return o.textContent.replace(/\.lum$/i, "") === e.mode; });
    if (position >= 0) modes.selectedIndex = position;
  }

  directs.forEach(function (b) {
    const i = Number(b.dataset.i);
    let bas = false;
    function poser(v) {
      if (bas === v) return;
      bas = v;
      envoyer({ c: "bouton", i: i, bas: v });
    }
    b.addEventListener("pointerdown", function (ev) { ev.preventDefault(); b.setPointerCapture(ev.pointerId); poser(true); });
    b.addEventListener("pointerup", function () { poser(false); });
    b.addEventListener("pointercancel", function () { poser(false); });
    b.addEventListener("contextmenu", function (ev) { ev.preventDefault(); });
  });
  marche.addEventListener("click", function () { envoyer({ c: "marche", actif: !enMarche }); });
  init.addEventListener("click", function () { envoyer({ c: "init" }); });
  modes.addEventListener("change", function () { envoyer({ c: "mode", i: Number(modes.value) }); });

  function connecter() {
    ws = new WebSocket((location.protocol === "https:" ? "wss://" : "ws://") + location.host + "/ws");
    ws.onopen = function () { echecs = 0; perdue.hidden = true; document.body.dataset.connecte = "1"; };
    ws.onmessage = function (m) {
      let e;
      try { e = JSON.parse(m.data); } catch (x) { return; }
      if (e.t === "etat") montrer(e);
    };
    ws.onclose = function () {
      perdue.hidden = false;
      document.body.dataset.connecte = "0";
      ws = null;
      echecs++;
      // A phone forgotten in the meantime is shown the pairing form.
      if (echecs % 3 === 0) {
        fetch("/", { method: "GET", cache: "no-store", credentials: "same-origin" }).then(function (r) {
          if (r.headers.get("X-Korvalen-Appaire") === "0") location.reload();
        }).catch(function () {});
      }
      setTimeout(connecter, Math.min(2000, 250 * echecs));
    };
  }
  connecter();
})();
