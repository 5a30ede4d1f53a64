"use strict";
// Shared by every page of the demo site: the calls into the client, and the remote control that the
// tour and the end-to-end tests use to drive a page without clicking at coordinates.
const site = JSON.parse(document.getElementById("site-config").textContent);
site.page = Math.random().toString(36).slice(2, 10);

function setStatus(text, kind) {
  const status = document.getElementById("status");
  if (!status) return;
  status.textContent = text;
  status.className = kind || "";
}

// Resolves with what the client's callback received; calls without a value send only the name.
function callClient(name, value) {
  return new Promise((resolve) => {
    if (typeof NimCefWebInstance === "undefined") {
      resolve({ error: true, result: { message: "NimCefWebInstance is not available in this browser." } });
      return;
    }
    const done = (error, result) => resolve({ error: error, result: result });
    try {
      if (value === undefined) NimCefWebInstance.call(name, done);
      else NimCefWebInstance.call(name, value, done);
    } catch (e) {
      resolve({ error: true, result: { message: String(e) } });
    }
  });
}

async function showMessage(text) {
  const answer = await callClient("ShowMessageBox", text);
  setStatus("ShowMessageBox → " + JSON.stringify(answer), answer.error ? "error" : "ok");
  return answer;
}

async function callMissing() {
  const answer = await callClient("NoSuchFunction", { from: location.host });
  setStatus("NoSuchFunction → " + JSON.stringify(answer), answer.error ? "error" : "ok");
  return answer;
}

// A scripted click on a link with target=_blank, as game pages do for their pop-ups.
function openBlank(url) {
  const link = document.createElement("a");
  link.href = url;
  link.target = "_blank";
  document.body.appendChild(link);
  link.click();
  link.remove();
}

async function perform(action) {
  switch (action.do) {
    case "navigate": location.href = action.url; return { navigating: action.url };
    case "open": return { opened: window.open(action.url) !== null };
    case "blank": openBlank(action.url); return { clicked: action.url };
    case "call": return await callClient(action.name, action.value);
    case "toast": return await showMessage(action.text);
    case "reload": location.reload(); return { reloading: true };
    case "ping": return { href: location.href, title: document.title };
    default: return { unknown: action.do };
  }
}

async function remoteLoop() {
  const query = "role=" + encodeURIComponent(site.role) + "&page=" + site.page;
  for (;;) {
    let next;
    try {
      const response = await fetch("/__remote/next?" + query, { cache: "no-store" });
      next = await response.json();
    } catch (e) {
      // A navigation that was refused still cancels what the page had under way.
      await new Promise((r) => setTimeout(r, 250));
      continue;
    }
    if (next.action.do === "wait") {
      await new Promise((r) => setTimeout(r, 300));
      continue;
    }
    let result;
    try {
      result = await perform(next.action);
    } catch (e) {
      result = { exception: String(e) };
    }
    fetch("/__remote/report?" + query + "&id=" + next.id, {
      method: "POST", cache: "no-store", body: JSON.stringify(result),
    }).catch(() => {});
  }
}

document.addEventListener("click", (event) => {
  const button = event.target.closest("[data-call]");
  if (!button) return;
  event.preventDefault();
  if (button.dataset.call === "toast") showMessage(button.dataset.text);
  else if (button.dataset.call === "missing") callMissing();
  else if (button.dataset.call === "open") window.open(button.dataset.url);
});

if (site.remote) window.addEventListener("load", () => setTimeout(remoteLoop, 0));
