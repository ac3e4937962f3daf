import os

import numpy as np
import pytest

import kelvane
import scene_files


@pytest.fixture
def scene_path(tmp_path):
    return scene_files.write_scene(tmp_path)


def test_bake_equals_the_tool_byte_for_byte(scene_path, tmp_path):
    code, err = scene_files.run_tool("bake", scene_path, "--pc2", tmp_path / "tool.pc2", "-q")
    assert code == 0, err
    result = kelvane.Scene(scene_path).bake(pc2=tmp_path / "python.pc2")
    assert (tmp_path / "python.pc2").read_bytes() == (tmp_path / "tool.pc2").read_bytes()
    assert result.written == [str(tmp_path / "python.pc2")]
    tool = kelvane.read_pc2(tmp_path / "tool.pc2")
    positions = result.positions()
    assert positions.dtype == np.float32 and positions.shape == (6, scene_files.NX * scene_files.NY, 3)
    assert np.array_equal(positions, tool.samples())
    assert (result.start, result.end, tool.start_frame) == (0, 5, 0.0)


def test_join_pc2_gives_the_whole_bake_and_refuses_what_the_tool_refuses(scene_path, tmp_path):
    scene = kelvane.Scene(scene_path)
    scene.bake(pc2=tmp_path / "whole.pc2", outputs=False)
    parts = [tmp_path / ("part%d.pc2" % start) for start in (0, 2, 4)]
    for part, start in zip(parts, (0, 2, 4)):
        scene.bake(start=start, end=start + 1, pc2=part, outputs=False)
    kelvane.join_pc2([str(parts[0])] + parts[1:], tmp_path / "joined.pc2")
    assert (tmp_path / "joined.pc2").read_bytes() == (tmp_path / "whole.pc2").read_bytes()
    swapped = [parts[1], parts[0], parts[2]]
    code, err = scene_files.run_tool("join", *swapped, "-o", tmp_path / "bad.pc2")
    assert code == 1
    with pytest.raises(kelvane.Error) as raised:
        kelvane.join_pc2(swapped, tmp_path / "bad.pc2")
    assert err.strip() == "kelvane: " + str(raised.value)
    assert "overlap from frame 0 to 1" in str(raised.value)
    assert not (tmp_path / "bad.pc2").exists()


def test_frame_range_and_outputs(scene_path, tmp_path):
    scene = kelvane.Scene(scene_path)
    assert (scene.nodes, scene.channels, scene.start, scene.end) == (["grid"], ["bulge"], 0, 5)
    part = scene.bake(start=2, end=3, obj=str(tmp_path) + "/frames/")
    assert part.positions("grid").shape[0] == 2
    assert sorted(os.listdir(tmp_path / "frames")) == ["grid_0002.obj", "grid_0003.obj"]
    with pytest.raises(kelvane.Error, match="empty frame range"):
        scene.bake(start=3, end=2)
    with pytest.raises(kelvane.Error, match="no node named 'nope'"):
        part.positions("nope")


@pytest.mark.parametrize("edit, expected", [
    (lambda s: s["channels"][0]["targets"][0].update(node="bulgee"), "no node named 'bulgee' (did you mean bulge?)"),
    (lambda s: s["modifier"]["parameters"].update(SurfaceAlgoritm=1), "unknown parameter 'SurfaceAlgoritm'"),
    (lambda s: s.update(calls=[{"function": "GetChannelName", "args": ["one"]}]), "must be an integer"),
])
def test_errors_carry_the_tools_text(tmp_path, edit, expected):
    import json
    path = scene_files.write_scene(tmp_path)
    with open(path) as f:
        scene = json.load(f)
    edit(scene)
    with open(path, "w") as f:
        json.dump(scene, f)
    code, err = scene_files.run_tool("bake", path, "-q")
    assert code == 1
    with pytest.raises(kelvane.Error) as raised:
        kelvane.Scene(path)
    assert err.strip() == "kelvane: " + str(raised.value)
    assert expected in str(raised.value)


def test_saved_modifier_bakes_the_same(scene_path, tmp_path):
    first = kelvane.Scene(scene_path).bake(save=tmp_path / "saved.kvm")
    again = kelvane.Scene(scene_path, load=tmp_path / "saved.kvm").bake()
    assert np.array_equal(first.positions(), again.positions())
    with pytest.raises(kelvane.Error, match="not a valid kelvane archive"):
        (tmp_path / "bad.kvm").write_bytes(b"\0" * 16)
        kelvane.Scene(scene_path, load=tmp_path / "bad.kvm")


def test_pc2_round_trip_and_refusals(tmp_path):
    samples = np.arange(24, dtype=np.float32).reshape(2, 4, 3)
    kelvane.write_pc2(tmp_path / "a.pc2", samples, start_frame=3.0, sample_rate=0.5)
    back = kelvane.read_pc2(tmp_path / "a.pc2")
    assert (back.num_samples, back.num_points, back.start_frame, back.sample_rate) == (2, 4, 3.0, 0.5)
    assert np.array_equal(back.samples(), samples)
    with pytest.raises(ValueError):
        kelvane.write_pc2(tmp_path / "b.pc2", np.zeros((4, 3)))
    (tmp_path / "short.pc2").write_bytes(b"POINTCACHE2\0")
    with pytest.raises(kelvane.Error):
        kelvane.read_pc2(tmp_path / "short.pc2")
