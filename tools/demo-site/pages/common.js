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

// Draws a full-window animation as a game does, on a 1920x1080 canvas ("canvas": many shapes a frame,
// "webgl": a full-screen shader) for `seconds`, and answers with the intervals between its frames (ms).
// What a player sees as smooth is the spread of these intervals, not their mean.
function animate(kind, seconds) {
  const canvas = document.createElement("canvas");
  canvas.width = 1920;
  canvas.height = 1080;
  canvas.style.cssText = "position:fixed;left:0;top:0;width:100vw;height:100vh;z-index:2147483647";
  document.body.appendChild(canvas);
  const draw = kind === "webgl" ? webglPainter(canvas) : canvasPainter(canvas);
  if (!draw) {
    canvas.remove();
    return Promise.resolve({ error: kind + " is not available" });
  }
  return new Promise((resolve) => {
    const intervals = [];
    let last = 0, end = 0;
    function frame(now) {
      if (last) intervals.push(Math.round((now - last) * 100) / 100);
      else end = now + seconds * 1000;
      last = now;
      draw(now / 1000);
      if (now < end) requestAnimationFrame(frame);
      else {
        canvas.remove();
        resolve({ kind: kind, intervals: intervals });
      }
    }
    requestAnimationFrame(frame);
  });
}

function canvasPainter(canvas) {
  const context = canvas.getContext("2d");
  if (!context) return null;
  return (t) => {
    const sky = context.createLinearGradient(0, 0, 0, canvas.height);
    sky.addColorStop(0, `hsl(${(t * 20) % 360}, 60%, 30%)`);
    sky.addColorStop(1, "#102030");
    context.fillStyle = sky;
    context.fillRect(0, 0, canvas.width, canvas.height);
    for (let i = 0; i < 300; ++i) {
      const x = (Math.sin(t * 0.7 + i * 1.3) * 0.5 + 0.5) * canvas.width;
      const y = (Math.cos(t * 0.9 + i * 0.7) * 0.5 + 0.5) * canvas.height;
      context.fillStyle = `hsla(${(i * 7) % 360}, 80%, 60%, 0.8)`;
      context.beginPath();
      context.arc(x, y, 8 + (i % 24), 0, Math.PI * 2);
      context.fill();
    }
    context.fillStyle = "#fff";
    context.font = "32px sans-serif";
    context.fillText("frame at " + t.toFixed(2) + " s", 40, 60);
  };
}

function webglPainter(canvas) {
  const gl = canvas.getContext("webgl");
  if (!gl) return null;
  const shader = (type, source) => {
    const s = gl.createShader(type);
    gl.shaderSource(s, source);
    gl.compileShader(s);
    return s;
  };
  const program = gl.createProgram();
  gl.attachShader(program, shader(gl.VERTEX_SHADER, "attribute vec2 p; void main() { gl_Position = vec4(p, 0.0, 1.0); }"));
  gl.attachShader(program, shader(gl.FRAGMENT_SHADER, `precision mediump float; uniform float t; uniform vec2 size;
    void main() { vec2 uv = gl_FragCoord.xy / size; float w = sin(uv.x * 20.0 + t * 3.0) * cos(uv.y * 14.0 - t * 2.0);
      gl_FragColor = vec4(0.5 + 0.5 * w, uv.y, 0.5 + 0.5 * sin(t + uv.x * 6.0), 1.0); }`));
  gl.linkProgram(program);
  gl.useProgram(program);
  gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
  const position = gl.getAttribLocation(program, "p");
  gl.enableVertexAttribArray(position);
  gl.vertexAttribPointer(position, 2, gl.FLOAT, false, 0, 0);
  const time = gl.getUniformLocation(program, "t");
  gl.uniform2f(gl.getUniformLocation(program, "size"), canvas.width, canvas.height);
  gl.viewport(0, 0, canvas.width, canvas.height);
  return (t) => {
    gl.uniform1f(time, t);
    gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
  };
}

async function perform(action) {
  switch (action.do) {
    case "navigate": location.href = action.url; return { navigating: action.url };
    case "open": return { opened: window.open(action.url) !== null };
    case "blank": openBlank(action.url); return { clicked: action.url };
    case "call": return await callClient(action.name, action.value);
    case "toast": return await showMessage(action.text);
    // The same, with the time from the call to its answer as the page saw it.
    case "timedToast": {
      const asked = performance.now();
      const answer = await showMessage(action.text);
      return { answer: answer, ms: performance.now() - asked };
    }
    case "reload": location.reload(); return { reloading: true };
    case "ping": return { href: location.href, title: document.title };
    case "animate": return await animate(action.kind, Math.min(Math.max(Number(action.seconds) || 10, 1), 60));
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
