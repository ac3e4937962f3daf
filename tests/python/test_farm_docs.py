"""The commands and the example of docs/farm.md, run as a reader would, on the loopback
address and ports the system picks; the Slurm job array run by a stand-in that runs the
job script once per SLURM_ARRAY_TASK_ID, then the join that waits for it."""
import contextlib
import io
import json
import os
import re
import shutil
import subprocess

import kelvane
from dask_cluster import DaskCluster, free_port
from test_docs import BUILD_DIR, ROOT, blocks

PYTHON_DIR = os.path.join(BUILD_DIR, "python")
TOOL_DIR = os.path.dirname(os.environ.get("KELVANE_CLI") or os.path.join(BUILD_DIR, "app", "kelvane"))


def doc():
    with open(os.path.join(ROOT, "docs", "farm.md")) as f:
        return f.read()


def indented_commands():
    return [line[4:] for line in doc().splitlines() if line.startswith("    ") and not line.startswith("     ")]


def shot(folder):
    """shot/hero.json and shot/crowd.json: the example scene twice, naming no outputs."""
    os.makedirs(folder / "shot")
    source = os.path.join(ROOT, "examples", "bent_cylinder")
    for name in os.listdir(source):
        if name.endswith(".obj") or name.endswith(".pc2"):
            shutil.copy(os.path.join(source, name), folder / "shot" / name)
    with open(os.path.join(source, "scene.json")) as f:
        scene = json.load(f)
    scene.pop("output")
    for name in ("hero", "crowd"):
        with open(folder / "shot" / (name + ".json"), "w") as f:
            json.dump(scene, f)


def run(command, cwd, **env):
    done = subprocess.run(command, shell=True, cwd=cwd, capture_output=True, text=True,
                          env=dict(os.environ, PATH=PYTHON_DIR + os.pathsep + TOOL_DIR + os.pathsep + os.environ["PATH"],
                                   **env))
    assert done.returncode == 0, command + "\n" + done.stdout + done.stderr
    return done


def test_the_cluster_commands_and_the_python_example(tmp_path):
    shot(tmp_path)
    scheduler, worker, farm = indented_commands()[:3]
    assert scheduler.startswith("dask scheduler") and " dask worker " in worker and farm.startswith("kelvane-farm")
    port = free_port()
    local = lambda command: command.replace("farm-head", "127.0.0.1").replace("8786", str(port))
    cluster = DaskCluster(tmp_path / "cluster", shell_commands=(
        local(scheduler) + " --no-dashboard",
        [local(worker).replace("build/default/python", PYTHON_DIR)],
        "tcp://127.0.0.1:%d" % port))
    try:
        with cluster.client():
            pass  # the scheduler is up and the worker in
        done = run(local(farm), tmp_path)
        assert done.stdout.count(": frames 0..23: ") == 2, done.stdout
        run("kelvane bake shot/hero.json --pc2 whole.pc2 -q", tmp_path)
        assert (tmp_path / "caches" / "hero.pc2").read_bytes() == (tmp_path / "whole.pc2").read_bytes()

        (code, expected), = blocks("farm.md", "python")
        out = io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.chdir(tmp_path):
            exec(compile(local(code), "docs/farm.md", "exec"), {})
        assert out.getvalue() == expected
    finally:
        cluster.close()


def test_the_slurm_recipe(tmp_path):
    shot(tmp_path)
    (script,), = [b for b in [re.findall(r"```bash\n(.*?)```", doc(), re.S)]]
    (tmp_path / "bake_chunk.sh").write_text(script)
    submit, join = [c for c in indented_commands() if "sbatch" in c]
    assert submit == "jobid=$(sbatch --parsable bake_chunk.sh)"
    first, last = map(int, re.search(r"#SBATCH --array=(\d+)-(\d+)", script).groups())
    for task in range(first, last + 1):  # the array, one task after the other
        run("bash bake_chunk.sh", tmp_path, SLURM_ARRAY_TASK_ID=str(task), SLURM_CPUS_PER_TASK="2")
    os.makedirs(tmp_path / "caches")
    run(re.search(r'--wrap "(.*)"', join).group(1), tmp_path)
    run("kelvane bake shot/hero.json --start 0 --end 239 --pc2 whole.pc2 -q", tmp_path)
    assert (tmp_path / "caches" / "hero.pc2").read_bytes() == (tmp_path / "whole.pc2").read_bytes()
    assert kelvane.read_pc2(tmp_path / "caches" / "hero.pc2").num_samples == 240
