"""kelvane.farm against a real Dask scheduler and workers on the loopback address: chunked
bakes equal the tool's whole bakes byte for byte, also when a worker is killed during a
chunk, and a scene with a missing input fails alone with the tool's message."""
import json
import os
import signal
import subprocess
import sys
import threading
import time

import pytest

import kelvane
import kelvane.farm
import scene_files
from dask_cluster import DaskCluster

FRAMES = 20
CHUNK = 7  # chunks 0..6, 7..13, 14..19
HERE = os.path.dirname(os.path.abspath(__file__))


def edit_scene(path, name, edit):
    """Applies edit to the scene's JSON and saves it as NAME.json beside it."""
    with open(path) as f:
        scene = json.load(f)
    edit(scene)
    out = os.path.join(os.path.dirname(path), name + ".json")
    with open(out, "w") as f:
        json.dump(scene, f, indent=2)
    os.remove(path)
    return out


def two_nodes_with_frames(scene):
    scene["nodes"].insert(1, {"name": "copy", "obj": "grid.obj", "animation": {"pc2": "bend.pc2"}})
    scene["modifier"]["nodes"] = ["grid", "copy"]
    scene["output"] = {"obj": "frames/"}


def map_gradient_without_uvs(scene):
    scene["modifier"]["parameters"]["SurfaceAlgorithm"] = 0


def write_scenes(root):
    """The grid with its bulge; the grid and a copy under one modifier, with OBJ frames; and
    the grid without map coordinates under an algorithm that needs them, so that every frame
    reports an error."""
    paths = []
    for name, edit in [("plain", lambda s: None), ("pair", two_nodes_with_frames),
                       ("faulty", map_gradient_without_uvs)]:
        folder = root / name
        folder.mkdir()
        path = edit_scene(scene_files.write_scene(folder, frames=FRAMES), name, edit)
        if name == "faulty":
            positions, faces, _ = scene_files.grid()
            scene_files.write_obj(folder / "grid.obj", positions, faces)
            scene_files.write_obj(folder / "bulge.obj", scene_files.bulge(positions), faces)
        paths.append(path)
    return paths


def tool_bake(scene, folder):
    """The whole bake by the tool: its exit code, messages, and the bytes of every file it wrote."""
    os.makedirs(folder)
    done = subprocess.run([scene_files.tool(), "bake", scene, "--start", "0", "--end", str(FRAMES - 1),
                           "--pc2", os.path.join(folder, "whole.pc2"), "--obj", os.path.join(folder, "frames") + "/",
                           "-q"], capture_output=True, text=True)
    return done.returncode, done.stderr.splitlines(), files_in(folder)


def files_in(folder):
    """Every file below folder by its path relative to it, with its bytes."""
    found = {}
    for parent, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(parent, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, folder)] = f.read()
    return found


def expected_outputs(name, tool_files, with_objs):
    """The tool's files under the names the farm gives them in out_dir."""
    out = {}
    for path, data in tool_files.items():
        if path.endswith(".pc2"):
            out[name + path[len("whole"):]] = data
        elif with_objs:
            out[os.path.join(name, os.path.basename(path))] = data
    return out


@pytest.fixture
def cluster(tmp_path):
    c = DaskCluster(tmp_path / "cluster")
    yield c
    c.close()


@pytest.fixture
def held_cluster(tmp_path):
    """Workers that hold the first finished chunk until the test releases it."""
    hold = tmp_path / "hold"
    hold.mkdir()
    c = DaskCluster(tmp_path / "cluster", env={"KELVANE_TEST_HOLD": str(hold)},
                    preload=os.path.join(HERE, "farm_hold.py"))
    c.hold = hold
    yield c
    (hold / "release").touch()
    c.close()


def check_against_the_tool(results, scenes, out_dir, tmp_path):
    expected = {}
    for result, scene in zip(results, scenes):
        name = os.path.splitext(os.path.basename(scene))[0]
        code, messages, files = tool_bake(scene, tmp_path / "tool" / name)
        assert (result.exit_code, result.error) == (code, None), result
        assert ["kelvane: " + line for line in result.messages] == messages
        assert (result.start, result.end) == (0, FRAMES - 1)
        expected.update(expected_outputs(name, files, with_objs=name == "pair"))
    assert files_in(out_dir) == expected  # the same bytes, and nothing else: no part, no temporary


@pytest.fixture
def scenes(tmp_path):
    (tmp_path / "scenes").mkdir()
    return write_scenes(tmp_path / "scenes")


def missing_mesh_scene(root):
    (root / "broken").mkdir()
    path = edit_scene(scene_files.write_scene(root / "broken", frames=FRAMES), "broken", lambda s: None)
    os.remove(root / "broken" / "grid.obj")
    return path


def test_chunked_bakes_equal_the_tools_whole_bakes_and_a_bad_scene_fails_alone(cluster, scenes, tmp_path):
    broken = missing_mesh_scene(tmp_path / "scenes")
    seen = []
    with cluster.client() as client:
        results = kelvane.farm.bake(scenes[:2] + [broken] + scenes[2:], client=client, chunk_frames=CHUNK,
                                    out_dir=tmp_path / "out", progress=lambda done, total: seen.append((done, total)))
    failed = results.pop(2)
    check_against_the_tool(results, scenes, tmp_path / "out", tmp_path)
    assert seen == [(n, 9) for n in range(1, 10)]
    assert results[2].exit_code == 3 and results[2].messages[0].endswith("(20 times)")
    assert results[1].outputs[:2] == [str(tmp_path / "out" / "pair_grid.pc2"), str(tmp_path / "out" / "pair_copy.pc2")]

    code, err = scene_files.run_tool("bake", broken)
    assert (failed.exit_code, "kelvane: %s\n" % failed.error) == (code, err) == (1, err)
    assert failed.outputs == [] and "grid.obj" in failed.error


def test_a_worker_killed_during_a_chunk_changes_nothing(held_cluster, scenes, tmp_path):
    pids = {w.pid for w in held_cluster.workers}
    box = {}
    with held_cluster.client() as client:
        baking = threading.Thread(target=lambda: box.update(results=kelvane.farm.bake(
            scenes, client=client, chunk_frames=CHUNK, out_dir=tmp_path / "out")))
        baking.start()
        try:
            pid = wait_for(held_cluster.hold / "pid")
            assert pid in pids
            os.kill(pid, signal.SIGKILL)
        finally:
            (held_cluster.hold / "release").touch()
            baking.join(timeout=120)
    assert not baking.is_alive()
    killed = next(w for w in held_cluster.workers if w.pid == pid)
    assert killed.wait(timeout=10) == -signal.SIGKILL
    check_against_the_tool(box["results"], scenes, tmp_path / "out", tmp_path)


def wait_for(pid_file, timeout=60):
    deadline = time.monotonic() + timeout
    while not pid_file.exists():
        assert time.monotonic() < deadline, "no chunk was held"
        time.sleep(0.02)
    return int(pid_file.read_text())


def test_the_command_gives_the_tools_messages_and_exit_codes(cluster, scenes, tmp_path):
    plain, _, faulty = scenes
    broken = missing_mesh_scene(tmp_path / "scenes")
    farm = [sys.executable, "-m", "kelvane.farm", "--scheduler", cluster.address, "--chunk", str(CHUNK), "-q"]
    cases = [([plain, faulty], 3, faulty), ([broken, plain], 1, broken), ([], 2, None)]
    for index, (given, code, like) in enumerate(cases):
        done = subprocess.run(farm + ["--out", str(tmp_path / ("out%d" % index))] + given, capture_output=True, text=True)
        assert done.returncode == code, done.stderr
        if like:
            tool = subprocess.run([scene_files.tool(), "bake", like, "--start", "0", "--end", str(FRAMES - 1),
                                   "--pc2", str(tmp_path / ("tool%d.pc2" % index)), "-q"], capture_output=True, text=True)
            assert (done.stderr, code) == (tool.stderr, tool.returncode)
    assert sorted(os.listdir(tmp_path / "out1")) == ["plain.pc2"]


def test_messages_gathered_from_chunks_count_as_in_one_bake():
    """Building the scene and caching the reference happen in every chunk but once in one
    bake; the frames' counts add up; a line of the reference counts only when no frame gave it."""
    chunk = lambda frames: {"scene": [("warning: built", 1, False)], "frames": frames,
                            "reference": [("error: at rest", 1, True), ("warning: f", 1, False)]}
    tally = kelvane.farm.messages.gather([chunk([("warning: f", 7, False)]), chunk([]),
                                          chunk([("warning: f", 6, False), ("error: g", 2, True)])])
    assert tally.lines() == ["warning: built", "warning: f (13 times)", "error: g (2 times)", "error: at rest"]
    assert tally.errors() == 3


def test_without_a_scheduler_the_command_bakes_on_a_local_cluster(scenes, tmp_path):
    plain = scenes[0]
    done = subprocess.run([sys.executable, "-m", "kelvane.farm", plain, "--chunk", str(CHUNK), "--out", str(tmp_path / "out")],
                          capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    assert done.stdout == "%s: frames 0..%d: %s\n" % (plain, FRAMES - 1, tmp_path / "out" / "plain.pc2")
    code, _, files = tool_bake(plain, tmp_path / "tool")
    assert files_in(tmp_path / "out") == {"plain.pc2": files["whole.pc2"]}
