// The preview page of `kelvane view`. The tool writes the bake's data into the page (see
// docs/cli.md for the layout); this script only decodes it and draws it with three.js.
import * as THREE from 'three';
import { OrbitControls } from 'three/addons/controls/OrbitControls.js';

const meta = JSON.parse(document.getElementById('kelvane-meta').textContent);
const $ = (id) => document.getElementById(id);

// Binary blobs are base64 text in <script type="text/plain" id="kv-blob-N"> elements.
async function blob(id) {
  const text = $(id).textContent.trim();
  const response = await fetch('data:application/octet-stream;base64,' + text);
  return response.arrayBuffer();
}

function halfToFloat(h) {
  const sign = h & 0x8000 ? -1 : 1;
  const exponent = (h >> 10) & 0x1f;
  const fraction = h & 0x3ff;
  if (exponent === 0) return sign * fraction * 2 ** -24;
  if (exponent === 31) return fraction ? NaN : sign * Infinity;
  return sign * (1 + fraction / 1024) * 2 ** (exponent - 15);
}

// All frames' positions as one Float32Array (frameCount x vertexCount x 3).
async function decodePositions(node, rest) {
  const bytes = await blob(node.positions.blob);
  if (node.positions.encoding === 'float32') return new Float32Array(bytes);
  // float16-delta: frame 0 relative to the rest positions, every later frame relative to
  // the frame before it, as the writer decoded it (so rounding does not add up).
  const halves = new Uint16Array(bytes);
  const out = new Float32Array(halves.length);
  const table = new Float32Array(65536);
  for (let h = 0; h < 65536; ++h) table[h] = halfToFloat(h);
  const stride = node.vertexCount * 3;
  for (let i = 0; i < stride; ++i) out[i] = rest[i] + table[halves[i]];
  for (let i = stride; i < halves.length; ++i) out[i] = out[i - stride] + table[halves[i]];
  return out;
}

// The mask display's colour ramp: 0 dark blue, 0.5 red, 1 yellow.
function ramp(v, out, k) {
  const clamp = (x) => Math.min(1, Math.max(0, x));
  out[k] = clamp(2 * v);
  out[k + 1] = clamp(2 * v - 1);
  out[k + 2] = clamp(0.5 - v);
}
// Masks as the modifier shows them: on the ramp, or in grey when the scene turns the ramp off.
function maskColour(v, out, k) {
  if (meta.maskRamp) ramp(v, out, k);
  else out[k] = out[k + 1] = out[k + 2] = v;
}

const renderer = new THREE.WebGLRenderer({ canvas: $('view'), antialias: true, preserveDrawingBuffer: true });
renderer.setPixelRatio(window.devicePixelRatio);
const scene = new THREE.Scene();
scene.background = new THREE.Color(0x1e2227);
const camera = new THREE.PerspectiveCamera(40, 1, 0.01, 1000);
scene.add(new THREE.HemisphereLight(0xffffff, 0x404850, 2.2));
const sun = new THREE.DirectionalLight(0xffffff, 1.6);
sun.position.set(1, 2, 3);
camera.add(sun);
scene.add(camera);

const surfaceMaterial = new THREE.MeshStandardMaterial({ color: 0xb8c4d0, roughness: 0.6, side: THREE.DoubleSide });
const colouredMaterial = new THREE.MeshStandardMaterial({ vertexColors: true, roughness: 0.7, side: THREE.DoubleSide });
const ghostMaterial = new THREE.MeshBasicMaterial({ color: 0x7fb2ff, wireframe: true, transparent: true, opacity: 0.25 });

const views = [];
for (const node of meta.nodes) views.push(await buildNodeView(node));

async function buildNodeView(node) {
  const rest = new Float32Array(await blob(node.rest));
  const triangles = new Uint32Array(await blob(node.triangles));
  const group = new THREE.Group();
  const m = node.transform;  // four rows of three: object to world, row vectors
  group.matrixAutoUpdate = false;
  group.matrix.set(m[0], m[3], m[6], m[9], m[1], m[4], m[7], m[10], m[2], m[5], m[8], m[11], 0, 0, 0, 1);
  scene.add(group);

  const geometry = new THREE.BufferGeometry();
  geometry.setIndex(new THREE.BufferAttribute(triangles, 1));
  const position = new THREE.BufferAttribute(new Float32Array(rest), 3);
  position.setUsage(THREE.DynamicDrawUsage);
  geometry.setAttribute('position', position);
  const colour = new THREE.BufferAttribute(new Float32Array(rest.length).fill(1), 3);
  colour.setUsage(THREE.DynamicDrawUsage);
  geometry.setAttribute('color', colour);
  const mesh = new THREE.Mesh(geometry, surfaceMaterial);
  group.add(mesh);

  const ghostGeometry = new THREE.BufferGeometry();
  ghostGeometry.setIndex(new THREE.BufferAttribute(triangles, 1));
  ghostGeometry.setAttribute('position', new THREE.BufferAttribute(rest, 3));
  const ghost = new THREE.Mesh(ghostGeometry, ghostMaterial);
  ghost.visible = false;
  group.add(ghost);

  const overlay = new THREE.LineSegments(new THREE.BufferGeometry(),
                                         new THREE.LineBasicMaterial({ vertexColors: true, depthTest: false }));
  overlay.renderOrder = 1;
  group.add(overlay);

  const masks = [];
  for (const mask of node.masks) masks.push({ ...mask, values: new Uint8Array(await blob(mask.blob)) });
  return {
    node, mesh, ghost, overlay, group, masks,
    positions: await decodePositions(node, rest),
    displacement: node.displacement ? new Uint8Array(await blob(node.displacement.blob)) : null,
    overlays: node.overlays ? await decodeOverlays(node.overlays) : null,
  };
}

// Line segments of the modifier's display, per frame: endpoints, colours, the kind of each
// segment (0 reference frame, 1 current frame, 2 vertex vector) and its vertex.
async function decodeOverlays(o) {
  return {
    frameStarts: o.frameStarts,
    points: new Float32Array(await blob(o.points)),
    colours: new Float32Array(await blob(o.colours)),
    kinds: new Uint8Array(await blob(o.kinds)),
    vertices: new Uint32Array(await blob(o.vertices)),
  };
}

// Masks of every node share one list, by channel and target.
const maskChoice = $('mask-target');
const maskLabels = [...new Set(views.flatMap((v) => v.masks.map((m) => m.label)))];
for (const label of maskLabels) maskChoice.add(new Option(label, label));
if (maskLabels.length === 0) {
  maskChoice.add(new Option('(no painted masks)', ''));
  maskChoice.disabled = $('show-mask').disabled = true;
}

const anyOverlays = views.some((v) => v.overlays);
for (const id of ['show-reference-frames', 'show-current-frames', 'show-vectors', 'limit-overlays', 'limit-vertex'])
  $(id).disabled = !anyOverlays;
$('overlay-note').textContent = meta.overlayNote || '';

const frameInput = $('frame');
frameInput.max = String(meta.frameCount - 1);
let frameIndex = 0;

function showFrame(f) {
  frameIndex = Math.max(0, Math.min(meta.frameCount - 1, f | 0));
  frameInput.value = String(frameIndex);
  $('frame-label').textContent = 'frame ' + (meta.startFrame + frameIndex);
  const heat = $('show-heat').checked, mask = $('show-mask').checked;
  for (const v of views) {
    const n = v.node.vertexCount * 3;
    const position = v.mesh.geometry.attributes.position;
    position.array.set(v.positions.subarray(frameIndex * n, (frameIndex + 1) * n));
    position.needsUpdate = true;
    v.mesh.geometry.computeVertexNormals();
    v.mesh.geometry.computeBoundingSphere();
    v.ghost.visible = $('show-ghost').checked;
    colourVertices(v, heat, mask);
    drawOverlays(v);
  }
  updateChannels();
  renderer.render(scene, camera);
}

function colourVertices(v, heat, mask) {
  const colour = v.mesh.geometry.attributes.color;
  const chosen = v.masks.find((m) => m.label === maskChoice.value);
  const count = v.node.vertexCount;
  if (heat && v.displacement) {
    const values = v.displacement.subarray(frameIndex * count, (frameIndex + 1) * count);
    for (let k = 0; k < count; ++k) ramp(values[k] / 255, colour.array, 3 * k);
  } else if (mask && chosen) {
    for (let k = 0; k < count; ++k) maskColour(chosen.values[k] / 255, colour.array, 3 * k);
  } else {
    v.mesh.material = surfaceMaterial;
    return;
  }
  colour.needsUpdate = true;
  v.mesh.material = colouredMaterial;
}

function drawOverlays(v) {
  const o = v.overlays;
  const shown = [$('show-reference-frames').checked, $('show-current-frames').checked, $('show-vectors').checked];
  const limit = $('limit-overlays').checked ? Number($('limit-vertex').value) : -1;
  const points = [], colours = [];
  if (o) {
    for (let s = o.frameStarts[frameIndex]; s < o.frameStarts[frameIndex + 1]; ++s) {
      if (!shown[o.kinds[s]] || (limit >= 0 && o.vertices[s] !== limit)) continue;
      for (let k = 0; k < 6; ++k) points.push(o.points[6 * s + k]);
      for (let e = 0; e < 2; ++e) colours.push(o.colours[3 * s], o.colours[3 * s + 1], o.colours[3 * s + 2]);
    }
  }
  const geometry = v.overlay.geometry;
  geometry.setAttribute('position', new THREE.Float32BufferAttribute(points, 3));
  geometry.setAttribute('color', new THREE.Float32BufferAttribute(colours, 3));
  geometry.computeBoundingSphere();
}

function updateChannels() {
  const body = $('channels').tBodies[0];
  body.replaceChildren(...meta.channels.map((c) => {
    const row = document.createElement('tr');
    const name = row.insertCell(), weight = row.insertCell();
    name.textContent = c.name;
    weight.className = 'weight';
    weight.textContent = c.weights[frameIndex].toFixed(3);
    return row;
  }));
}

function updateHeatScale() {
  const max = Math.max(0, ...views.map((v) => (v.node.displacement ? v.node.displacement.max : 0)));
  $('heat-scale').hidden = !$('show-heat').checked;
  $('heat-max').textContent = max.toPrecision(3) + ' units';
}

// The up direction: the scene's (+z unless the page was written with --up y), or the
// page's choice. Orbiting turns about it.
const upAxes = { z: new THREE.Vector3(0, 0, 1), y: new THREE.Vector3(0, 1, 0) };
const upChoice = $('up-axis');
upChoice.value = meta.up === 'y' ? 'y' : 'z';

// OrbitControls takes the orbit axis from camera.up when it is made, so a new up direction
// needs new controls.
let controls = null;
function makeControls() {
  if (controls) controls.dispose();
  controls = new OrbitControls(camera, renderer.domElement);
  controls.addEventListener('change', () => renderer.render(scene, camera));
}

// Every vertex of every node at every frame, in world space.
function forEachWorldPoint(visit) {
  const point = new THREE.Vector3();
  for (const v of views) {
    const p = v.positions;
    for (let i = 0; i < p.length; i += 3) visit(point.set(p[i], p[i + 1], p[i + 2]).applyMatrix4(v.group.matrix));
  }
}

// The half-angles of the view that the panel leaves free (see resize), as tangents.
function freeViewTangents() {
  const tanVertical = Math.tan(THREE.MathUtils.degToRad(camera.fov / 2));
  const width = window.innerWidth, height = Math.max(1, window.innerHeight);
  const panel = $('panel').getBoundingClientRect().right;
  const free = panel < width * 0.6 ? width - panel : width;
  return { vertical: tanVertical, horizontal: tanVertical * Math.max(1, free) / height };
}

// Upright, a little from above and aside, across the thinner of the two level sides so the
// shape's widest extent (and a bend in it) faces the viewer; far enough back that every
// vertex of every frame is in view.
function frameCamera() {
  const up = upAxes[upChoice.value];
  const box = new THREE.Box3();
  forEachWorldPoint((p) => box.expandByPoint(p));
  if (box.isEmpty()) box.set(new THREE.Vector3(-1, -1, -1), new THREE.Vector3(1, 1, 1));
  const centre = box.getCenter(new THREE.Vector3());
  const size = box.getSize(new THREE.Vector3());
  // Front: from -y with z up, from +z with y up (Blender's and three.js's front views).
  const front = up.z ? new THREE.Vector3(0, -1, 0) : new THREE.Vector3(0, 0, 1);
  const side = new THREE.Vector3().crossVectors(up, front);
  const across = (axis) => Math.abs(axis.dot(size));
  const toward = across(front) <= across(side) ? front : side;
  const direction = toward.clone()
    .addScaledVector(new THREE.Vector3().crossVectors(up, toward), 0.35)
    .addScaledVector(up, 0.35)
    .normalize();
  // The camera's own axes: right, up, and back toward the camera.
  const back = direction;
  const right = new THREE.Vector3().crossVectors(up, back).normalize();
  const upright = new THREE.Vector3().crossVectors(back, right);
  const tangents = freeViewTangents();
  const margin = 0.92;  // keep a few pixels of background round the shape
  let distance = 1e-3, depth = 1e-3;
  const offset = new THREE.Vector3();
  forEachWorldPoint((p) => {
    offset.subVectors(p, centre);
    const z = offset.dot(back);
    distance = Math.max(distance,
                        z + Math.abs(offset.dot(right)) / (tangents.horizontal * margin),
                        z + Math.abs(offset.dot(upright)) / (tangents.vertical * margin));
    depth = Math.max(depth, offset.length());
  });
  camera.up.copy(up);
  camera.position.copy(centre).addScaledVector(direction, distance);
  camera.near = Math.max(distance - depth, distance / 1000) / 2;
  camera.far = (distance + depth) * 2;
  camera.updateProjectionMatrix();
  camera.lookAt(centre);
  makeControls();
  controls.target.copy(centre);
  controls.update();
  renderer.render(scene, camera);
}

function resize() {
  const width = window.innerWidth, height = Math.max(1, window.innerHeight);
  renderer.setSize(width, height, false);
  // Centre the view in the part of the window the panel leaves free: the window shows the
  // left part of a view that is wider by the panel's width.
  const panel = $('panel').getBoundingClientRect().right;
  const full = panel < width * 0.6 ? width + panel : width;
  camera.aspect = full / height;
  if (full > width) camera.setViewOffset(full, height, 0, 0, width, height);
  else camera.clearViewOffset();
  camera.updateProjectionMatrix();
  renderer.render(scene, camera);
}

let playing = false, lastTick = 0;
function tick(now) {
  if (!playing) return;
  if (now - lastTick >= 1000 / meta.fps) {
    lastTick = now;
    showFrame(frameIndex + 1 < meta.frameCount ? frameIndex + 1 : 0);
  }
  requestAnimationFrame(tick);
}
function setPlaying(on) {
  playing = on && meta.frameCount > 1;
  $('play').textContent = playing ? 'Pause' : 'Play';
  if (playing) requestAnimationFrame(tick);
}

$('play').addEventListener('click', () => setPlaying(!playing));
document.addEventListener('keydown', (e) => { if (e.code === 'Space' && e.target.tagName !== 'INPUT') setPlaying(!playing); });
frameInput.addEventListener('input', () => showFrame(Number(frameInput.value)));
// Heat and mask both colour the surface: turning one on turns the other off.
$('show-heat').addEventListener('change', () => { if ($('show-heat').checked) $('show-mask').checked = false; });
$('show-mask').addEventListener('change', () => { if ($('show-mask').checked) $('show-heat').checked = false; });
for (const id of ['show-ghost', 'show-heat', 'show-mask', 'mask-target', 'show-reference-frames', 'show-current-frames',
                  'show-vectors', 'limit-overlays', 'limit-vertex'])
  $(id).addEventListener(id === 'limit-vertex' ? 'input' : 'change', () => { updateHeatScale(); showFrame(frameIndex); });
upChoice.addEventListener('change', frameCamera);
window.addEventListener('resize', resize);

$('title').textContent = meta.title;
resize();
showFrame(0);
frameCamera();
updateHeatScale();
showFrame(0);
// Tests wait for this before they drive the page.
window.kelvaneViewer = { ready: true, showFrame, frameCount: meta.frameCount };
document.body.dataset.ready = 'true';
