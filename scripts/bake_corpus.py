#!/usr/bin/python3
"""Bakes a corpus of scenes with a given kelvane tool and writes the checksum of every output.

    scripts/bake_corpus.py KELVANE OUTPUT_DIR

The scenes cover every surface algorithm in object and surface space, progressive channels
with each interpolation type, point-cache, painted and map-masked targets, polygon objects,
morph blur, the viewport display, vertex-limited evaluation with lists and with selections,
and each of them saved and baked again from the saved file, at 1 and at 4 threads.
OUTPUT_DIR/checksums.txt lists one "sha256  path" line per output; two tools behave alike
on the corpus when their checksum files are equal (diff them). Bake both into the same
OUTPUT_DIR, one after the other: a saved modifier holds the path of its point-cache files.
Every range is explicit, so a changed default range does not change the corpus.
"""
import hashlib
import json
import pathlib
import shutil
import subprocess
import sys

EXAMPLE = pathlib.Path(__file__).resolve().parent.parent / "examples" / "bent_cylinder"
MESHES = ["cylinder.obj", "bulge.obj", "bulge_half.obj", "sculpt_0012.obj", "bend.pc2", "grow.pc2"]
FRAMES = {"start": 0, "end": 11}
VERTEX_LIST = [1, 30, 5, 77, 78, 101, 102, 126, 127, 5, 200, 408]
# The map channel that algorithms 0 and 3 build their frames from: the cylinder's UVs.
MAPPED = {"MapChannel": 1}
SELECTED = [25, 26, 27, 50, 51, 52, 75, 76, 77, 100, 101]


def cylinder(obj_type="mesh", selection=None):
    node = {"name": "cylinder", "obj": "cylinder.obj", "animation": {"pc2": "bend.pc2"}}
    if obj_type != "mesh":
        node["object"] = obj_type
    if selection is not None:
        node["selection"] = selection
    return node


def hidden(name, obj):
    return {"name": name, "obj": obj, "hidden": True}


def weight_ramp():
    return {"keys": [[0, 0.0], [11, 1.25]]}


def single_target_scene(algorithm, morph_type, obj_type="mesh", extra_parameters=None,
                        extra_settings=None, selection=None):
    settings = {"MorphType": morph_type, "WeightList": weight_ramp(), **MAPPED}
    settings.update(extra_settings or {})
    parameters = {"SurfaceAlgorithm": algorithm, "ReferenceMapChannel": 1}
    parameters.update(extra_parameters or {})
    return {
        "nodes": [cylinder(obj_type, selection), hidden("bulge", "bulge.obj")],
        "modifier": {"nodes": ["cylinder"], "parameters": parameters},
        "channels": [{"name": "bulge", "targets": [{"node": "bulge", "cache": 1}], "settings": settings}],
        "frames": FRAMES,
    }


def progressive_scene(interpolation, obj_type="mesh", algorithm=4, extra_settings=None):
    settings = {**MAPPED, "MorphType": 1, "InterpolationType": interpolation,
                "WeightList": {"keys": [[0, -0.2], [11, 1.3]]}}
    settings.update(extra_settings or {})
    return {
        "nodes": [cylinder(obj_type), hidden("bulge half", "bulge_half.obj"),
                  hidden("bulge", "bulge.obj"), hidden("sculpt", "sculpt_0012.obj")],
        "modifier": {"nodes": ["cylinder"], "parameters": {"SurfaceAlgorithm": algorithm, "ReferenceMapChannel": 1}},
        "channels": [{"name": "inbetweens",
                      "targets": [{"node": "bulge half", "cache": 1},
                                  {"node": "bulge", "multiplier": 0.9, "cache": 1},
                                  {"node": "sculpt", "cache": 1}],
                      "settings": settings}],
        "frames": FRAMES,
    }


def point_cache_scene(obj_type="mesh", algorithm=4):
    return {
        "nodes": [cylinder(obj_type)],
        "modifier": {"nodes": ["cylinder"], "parameters": {"SurfaceAlgorithm": algorithm, "ReferenceMapChannel": 1}},
        "channels": [{"name": "grow", "targets": [{"pc2": "grow.pc2"}], "settings": {"MorphType": 1, **MAPPED}}],
        "frames": FRAMES,
    }


def painted_scene(obj_type="mesh", show=True):
    scene = single_target_scene(4, 1, obj_type, {"ColorPaintDisplay": 1})
    scene["channels"].append({"name": "second", "targets": [{"node": "bulge half", "cache": 1}],
                              "settings": {"MorphType": 1, **MAPPED}})
    scene["nodes"].append(hidden("bulge half", "bulge_half.obj"))
    scene["paint"] = [
        {"channel": 1, "target": 1, "frame": 0, "show": show,
         "strokes": [{"points": [[1.0, 0.0, 1.0], [0.7, 0.7, 1.5]], "radius": 0.8,
                      "strength": 0.7, "falloff": "smooth"},
                     {"points": [[0.0, 1.0, 2.0]], "radius": 0.6, "ctrl": True},
                     {"points": [[-1.0, 0.0, 1.0]], "radius": 0.9, "alt": True}]},
        {"channel": 2, "target": 1, "frame": 3, "show": show,
         "strokes": [{"points": [[0.0, -1.0, 0.5]], "radius": 1.2, "falloff": "constant"}]},
    ]
    scene["calls"] = [{"function": "SetLocalUsePaint", "args": [1, 1, 1]},
                      {"function": "SetLocalUsePaint", "args": [2, 1, 2]}]
    return scene


def display_scene(limit_display):
    parameters = {"DisplayReferenceTransforms": 1, "DisplayVertexVectors": 1,
                  "DisplayReferenceTransformsScale": 0.2}
    if limit_display:
        parameters.update({"LimitDisplay": 1, "LimitDisplayVertIndex": 30})
    return single_target_scene(4, 1, extra_parameters=parameters)


def limited(scene, limit):
    scene["modifier"]["vertexLimit"] = limit
    return scene


def scenes():
    corpus = {}
    for algorithm in range(6):
        for morph_type in (0, 1):
            corpus[f"alg{algorithm}_type{morph_type}"] = single_target_scene(algorithm, morph_type)
        corpus[f"poly_alg{algorithm}"] = single_target_scene(algorithm, 1, "poly")
    for uv in (0, 1, 2):
        corpus[f"uvdominance{uv}"] = single_target_scene(1, 1, extra_settings={"UVDominance": uv})
    corpus["unweighted_normals_orthogonal"] = single_target_scene(
        4, 1, extra_parameters={"DoWeightedNorms": 0, "Orthogonalize": 1})
    corpus["up_vector"] = single_target_scene(5, 1, extra_parameters={"UpVector": 2})
    corpus["map_mask"] = single_target_scene(
        4, 1, extra_settings={"UseMap": 1, "WhichMap": 1, "WhichChannel": 1, "ClampMap": 1})
    corpus["stack_selection"] = single_target_scene(
        4, 1, extra_settings={"UseStackSelection": 1},
        selection={"level": "vertex", "vertices": SELECTED,
                   "soft": [((i * 37) % 100) / 100.0 for i in range(408)]})
    corpus["morph_blur"] = single_target_scene(
        4, 1, extra_parameters={"DoMorphBlur": 1, "MorphBlurSteps": 3, "MorphBlurMult": 0.5})
    for interpolation in range(4):
        corpus[f"progressive_interp{interpolation}"] = progressive_scene(interpolation)
    corpus["progressive_hermite_tension"] = progressive_scene(
        2, extra_settings={"HermiteTension": 0.3, "HermiteBias": -0.2, "OutOfRangeProgressionHandling": 1})
    corpus["progressive_poly"] = progressive_scene(3, "poly")
    corpus["point_cache"] = point_cache_scene()
    corpus["point_cache_poly"] = point_cache_scene("poly")
    corpus["painted"] = painted_scene()
    corpus["painted_poly"] = painted_scene("poly")
    corpus["painted_hidden_mask"] = painted_scene(show=False)
    corpus["display"] = display_scene(False)
    corpus["display_one_vertex"] = display_scene(True)
    corpus["limited_list"] = limited(single_target_scene(4, 1), VERTEX_LIST)
    corpus["limited_list_object_space"] = limited(single_target_scene(0, 0), VERTEX_LIST)
    corpus["limited_selection"] = limited(
        single_target_scene(4, 1, selection={"level": "vertex", "vertices": SELECTED}), "selection")
    corpus["limited_progressive"] = limited(progressive_scene(2), VERTEX_LIST)
    corpus["limited_progressive_bezier"] = limited(progressive_scene(1), VERTEX_LIST)
    corpus["limited_point_cache"] = limited(point_cache_scene(), VERTEX_LIST)
    corpus["limited_painted"] = limited(painted_scene(), VERTEX_LIST)
    corpus["limited_blur"] = limited(single_target_scene(
        4, 1, extra_parameters={"DoMorphBlur": 1, "MorphBlurSteps": 2, "MorphBlurMult": 0.7}), VERTEX_LIST)
    corpus["limited_display"] = limited(display_scene(False), VERTEX_LIST)
    corpus["limited_map_selection"] = limited(single_target_scene(
        4, 1, extra_settings={"UseStackSelection": 1, "UseMap": 1, "WhichMap": 1, "WhichChannel": 2},
        selection={"level": "vertex", "vertices": SELECTED}), VERTEX_LIST)
    corpus["limited_poly_evaluated_whole"] = limited(single_target_scene(4, 1, "poly"), VERTEX_LIST)
    return corpus


def run(tool, args, log):
    result = subprocess.run([tool, *args], capture_output=True, text=True)
    log.write(f"$ kelvane {' '.join(args)}\nexit {result.returncode}\n{result.stdout}{result.stderr}\n")


def bake(tool, scene_path, out, threads, log):
    out.mkdir(parents=True, exist_ok=True)
    common = ["-q", "--threads", str(threads), "--start", str(FRAMES["start"]), "--end", str(FRAMES["end"])]
    run(tool, ["bake", str(scene_path), *common, "--pc2", str(out / "bake.pc2"), "--obj", f"{out}/obj/",
               "--display", str(out / "display.json"), "--save", str(out / "saved.kvs")], log)
    run(tool, ["bake", str(scene_path), *common, "--load", str(out / "saved.kvs"),
               "--pc2", str(out / "loaded.pc2"), "--obj", f"{out}/loaded_obj/"], log)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    tool = str(pathlib.Path(sys.argv[1]).resolve())
    output = pathlib.Path(sys.argv[2]).resolve()
    if output.exists():
        shutil.rmtree(output)
    scene_dir = output / "scenes"
    scene_dir.mkdir(parents=True)
    for mesh in MESHES:
        shutil.copy(EXAMPLE / mesh, scene_dir / mesh)
    with open(output / "log.txt", "w") as log:
        for name, scene in scenes().items():
            scene_path = scene_dir / f"{name}.json"
            scene_path.write_text(json.dumps(scene, indent=1))
            for threads in (1, 4):
                bake(tool, scene_path, output / "bakes" / f"{name}_t{threads}", threads, log)
    lines = []
    for path in sorted((output / "bakes").rglob("*")):
        if path.is_file():
            digest = hashlib.sha256(path.read_bytes()).hexdigest()
            lines.append(f"{digest}  {path.relative_to(output)}\n")
    (output / "checksums.txt").write_text("".join(lines))
    print(f"{len(lines)} outputs, checksums in {output / 'checksums.txt'}")


if __name__ == "__main__":
    main()
