import ast
import os

import numpy as np
import pytest

import kelvane
import scene_files

FRAMES = 6


def grid_modifier(**kwargs):
    positions, faces, uvs = scene_files.grid()
    mod = kelvane.Modifier(positions, faces, uvs=uvs, **kwargs)
    channel = mod.add_channel(scene_files.bulge(positions), name="bulge")
    mod.set("SurfaceAlgorithm", 4)
    mod.set("MorphType", [1])
    mod.set("WeightList", [{"keys": [[0, 0.0], [FRAMES - 1, 1.0]]}])
    return mod, channel


def evaluate_all(mod):
    positions, _, _ = scene_files.grid()
    below = scene_files.bend(positions, FRAMES)
    return np.array([mod.evaluate(f, below[f]) for f in range(FRAMES)])


def test_numpy_modifier_equals_the_tool(tmp_path):
    scene = scene_files.write_scene(tmp_path, FRAMES)
    code, err = scene_files.run_tool("bake", scene, "--pc2", tmp_path / "tool.pc2", "-q")
    assert code == 0, err
    mod, channel = grid_modifier()
    assert (channel, mod.channel_count, mod.channels) == (1, 1, ["bulge"])
    result = evaluate_all(mod)
    assert result.dtype == np.float32
    assert np.array_equal(result, kelvane.read_pc2(tmp_path / "tool.pc2").samples())
    # The bulge really moved the bent grid.
    below = scene_files.bend(scene_files.grid()[0], FRAMES)
    assert np.abs(result[-1] - below[-1]).max() > 0.1


def test_polygon_mesh_and_face_layouts():
    positions, faces, uvs = scene_files.grid()
    flat = kelvane.Modifier(positions, faces.ravel(), face_sizes=np.full(len(faces), 4), poly=True)
    listed = kelvane.Modifier(positions, [list(f) for f in faces], uvs=uvs, uv_faces=faces, poly=True)
    target = scene_files.bulge(positions)
    for mod in (flat, listed):
        mod.add_channel(target)
        mod.evaluate(0, positions)
        np.testing.assert_array_equal(mod.evaluate(1, positions), target)


@pytest.mark.parametrize("kwargs, message", [
    (dict(faces=[[0, 1, 99]]), "faces: polygon 0 names index 99 of 45"),
    (dict(faces=[[0, 1, 45]]), "faces: polygon 0 names index 45 of 45"),
    (dict(faces=[0, 1, 2, 3], face_sizes=[3]), "faces holds more corners than face_sizes uses"),
    (dict(faces=[0, 1, 2], face_sizes=[4]), "the polygons need more corners than faces holds"),
    (dict(faces=[[0, 1]]), "fewer than three corners"),
    (dict(faces=np.zeros((2, 4)), face_sizes=[4, 3]), "must hold integers"),
    (dict(faces=[[0, 1, 2]], uvs=np.zeros((3, 2))), "one entry per vertex"),
])
def test_bad_meshes_raise_value_errors(kwargs, message):
    positions = scene_files.grid()[0]
    with pytest.raises(ValueError, match=message):
        kelvane.Modifier(positions, **kwargs)


def test_bad_parameter_name_names_the_nearest():
    mod, _ = grid_modifier()
    with pytest.raises(kelvane.Error, match=r"set: unknown parameter 'Weightlist' \(did you mean WeightList\?\)"):
        mod.set("Weightlist", [1.0])
    with pytest.raises(kelvane.Error, match="MorphType has 1 entries"):
        mod.set("MorphType", [1, 1])
    with pytest.raises(kelvane.Error, match="SurfaceAlgorithm takes an integer"):
        mod.set("SurfaceAlgorithm", "four")


def test_calls_check_types_through_the_descriptor():
    mod, _ = grid_modifier()
    assert mod.call("GetChannelCount") == 1
    assert mod.call("GetChannelName", 1) == "bulge"
    assert mod.call("GetTargetName", 1, 1) == "mesh_target_1_1"
    assert mod.call("GetTargetNode", 1, 1) == "mesh_target_1_1"
    assert mod.call("GetTargetName", 1, 5) == "Invalid Target Index"
    mod.call("SetLimitToArray", [2, 3])
    assert mod.call("GetLimitArray", [])[0:2] == [2, 3]
    mod.call("SetProgTargetMultiplier", 1, 1, 2)  # an int where a float goes
    assert mod.call("GetProgTargetMultiplier", 1, 1) == 2.0
    with pytest.raises(kelvane.Error, match="call: argument 'whichChannel' must be an integer"):
        mod.call("GetChannelName", "one")
    with pytest.raises(kelvane.Error, match=r"GetChannelName takes 1 argument \(GetChannelName\(whichChannel: int\)\), got 2"):
        mod.call("GetChannelName", 1, 2)
    with pytest.raises(kelvane.Error, match=r"unknown function 'GetChanelCount' \(did you mean GetChannelCount"):
        mod.call("GetChanelCount")
    with pytest.raises(TypeError, match="cannot pass a value of type object"):
        mod.call("GetChannelName", object())


def test_point_cache_targets_and_progressive_channels(tmp_path):
    positions, faces, _ = scene_files.grid()
    target = scene_files.bulge(positions)
    kelvane.write_pc2(tmp_path / "t.pc2", target[None])
    mod = kelvane.Modifier(positions, faces)
    channel = mod.add_channel(tmp_path / "t.pc2")
    mod.add_target(channel, 2 * target - positions)
    assert mod.call("GetProgTargetCount", 1) == 2
    assert mod.call("GetUsePC2", 1, 1) == 1
    with pytest.raises(kelvane.Error, match="add_target: no channel 3"):
        mod.add_target(3, target)
    with pytest.raises(ValueError, match="target has 2 points, the mesh has 45"):
        mod.add_target(1, np.zeros((2, 3)))


def test_messages_of_the_last_operation(tmp_path):
    positions, faces, _ = scene_files.grid()
    kelvane.write_pc2(tmp_path / "short.pc2", np.zeros((1, 3, 3), dtype=np.float32))
    mod = kelvane.Modifier(positions, faces)
    mod.add_channel(tmp_path / "short.pc2", name="short")
    assert mod.messages == []
    mod.evaluate(0, positions)
    assert mod.messages == ["error: channel 0 (short): Pointcache vert count does not match, "
                            "Point cache count:3 vs 45 (channel marked red)"]
    mod.call("GetChannelCount")
    assert mod.messages == []


def test_save_and_load_round_trip(tmp_path):
    mod, _ = grid_modifier()
    before = evaluate_all(mod)
    mod.save(tmp_path / "mod.kvm")
    positions, faces, uvs = scene_files.grid()
    loaded = kelvane.Modifier.load(tmp_path / "mod.kvm", positions, faces, uvs=uvs)
    assert loaded.channels == ["bulge"]
    assert np.array_equal(evaluate_all(loaded), before)
    with pytest.raises(kelvane.Error, match="no saved reference data for node 'other'"):
        kelvane.Modifier.load(tmp_path / "mod.kvm", positions, faces, uvs=uvs, name="other")


def test_build_target_reproduces_the_sculpt():
    positions, faces, uvs = scene_files.grid()
    mod = kelvane.Modifier(positions, faces, uvs=uvs)
    posed = scene_files.bend(positions, FRAMES)[-1]
    sculpt = posed.copy()
    sculpt[20:25, 1] += 0.1
    with pytest.raises(kelvane.Error, match="build_target: No cached reference data"):
        mod.build_target(posed, sculpt)
    mod.evaluate(0, positions)  # caches the reference
    corrective = mod.build_target(posed, sculpt)
    mod.add_channel(corrective, name="corrective")
    mod.set("MorphType", [1])
    np.testing.assert_allclose(mod.evaluate(FRAMES - 1, posed), sculpt, atol=1e-4)
    np.testing.assert_allclose(mod.evaluate(0, positions), corrective, atol=1e-5)


def test_build_target_refuses_a_sculpt_off_the_deformed_mesh_as_the_tool_does():
    positions, faces, uvs = scene_files.grid()
    mod = kelvane.Modifier(positions, faces, uvs=uvs)
    mod.evaluate(0, positions)
    posed = scene_files.bend(positions, FRAMES)[-1]
    sculpt = posed.copy()
    sculpt[20:25, 1] += 0.1
    reordered = sculpt[::-1].copy()
    remapped = [[len(positions) - 1 - v for v in face] for face in faces]
    y_up = np.stack([sculpt[:, 0], sculpt[:, 2], -sculpt[:, 1]], axis=1)
    for shape, shape_faces, cause in [
        (reordered, remapped, "the sculpt's faces are not those of 'mesh': "),
        (reordered, None, "was it made on this mesh, with its vertex order?"),
        (y_up, None, "the sculpt looks like the posed mesh turned from Z up to Y up: export with Up Z"),
    ]:
        with pytest.raises(kelvane.Error) as raised:
            mod.build_target(posed, shape, sculpt_faces=shape_faces)
        assert cause in str(raised.value)
        assert str(raised.value).endswith("(force=True builds anyway)")
        mod.build_target(posed, shape, force=True)
    mod.build_target(posed, sculpt, sculpt_faces=faces)


def test_stubs_and_docstrings_come_from_the_tables():
    stub_path = os.path.join(os.path.dirname(kelvane.__file__), "_core.pyi")
    with open(stub_path) as f:
        tree = ast.parse(f.read())
    classes = {node.name: node for node in tree.body if isinstance(node, ast.ClassDef)}
    calls = [fn for fn in classes["Modifier"].body if isinstance(fn, ast.FunctionDef) and fn.name == "call"]
    named = {fn.args.posonlyargs[1].annotation.slice.value for fn in calls[:-1]}
    assert named == {f["name"] for f in kelvane.functions()}
    build = next(fn for fn in calls[:-1] if fn.args.posonlyargs[1].annotation.slice.value == "BuildTarget")
    assert [a.arg for a in build.args.posonlyargs[2:]] == ["surfDefObject", "target", "refCopy"]
    assert len(kelvane.parameters()) == 60 and len(kelvane.functions()) == 60
    assert "AddMorphTarget(target: node, whichChannel: int)" in kelvane.Modifier.call.__doc__
    assert "WeightList" in kelvane.Modifier.set.__doc__
    for cls, method in [("Modifier", "evaluate"), ("Scene", "bake")]:
        doc = getattr(getattr(kelvane, cls), method).__doc__
        stub = next(fn for fn in classes[cls].body if isinstance(fn, ast.FunctionDef) and fn.name == method)
        assert ast.get_docstring(stub, clean=False) in doc
