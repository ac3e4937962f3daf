"""The examples of docs/python.md and docs/blender.md, run as a reader would run them."""
import contextlib
import io
import os
import pathlib
import re
import shutil
import subprocess
import sys
import sysconfig

import pytest

import kelvane

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
PACKAGE_DIR = os.path.dirname(os.path.abspath(kelvane.__file__))
BUILD_DIR = os.path.dirname(os.path.dirname(PACKAGE_DIR))
SANITIZED = "LD_PRELOAD" in os.environ


def blocks(doc, language):
    """The doc's code blocks of a language, each with the text block right after it (or None)."""
    with open(os.path.join(ROOT, "docs", doc)) as f:
        text = f.read()
    found = re.findall(r"```%s\n(.*?)```\s*(?:```text\n(.*?)```)?" % language, text, re.S)
    return [(code, output if output else None) for code, output in found]


def commands(doc):
    """The doc's indented shell commands."""
    with open(os.path.join(ROOT, "docs", doc)) as f:
        return [line[4:] for line in f.read().splitlines() if re.match(r"    (cmake|PYTHONPATH|mkdir|ln|blender) ", line)]


def test_python_examples_print_what_the_page_shows(tmp_path, monkeypatch):
    shutil.copytree(os.path.join(ROOT, "examples"), tmp_path / "examples")
    monkeypatch.chdir(tmp_path)
    namespace = {}
    examples = blocks("python.md", "python")
    assert len(examples) >= 4
    for code, expected in examples:
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            exec(compile(code, "docs/python.md", "exec"), namespace)
        assert expected is not None and out.getvalue() == expected, code


def test_shell_commands_of_the_pages(tmp_path):
    """The build commands are what runs this test; the others run here against this build,
    installing into a scratch prefix and home."""
    prefix, home = tmp_path / "prefix", tmp_path / "home"
    env = dict(os.environ, HOME=str(home))
    # Where cmake --install puts the module for a prefix that is no Python's own.
    site = pathlib.Path(sysconfig.get_path("platlib", "posix_prefix", vars={"base": str(prefix), "platbase": str(prefix)}))
    shown = commands("python.md") + commands("blender.md")
    assert "cmake --install build/default --prefix /usr/local" in shown
    for command in shown:
        if command.startswith("cmake --preset") or command.startswith("cmake --build"):
            continue
        command = command.replace("build/default", BUILD_DIR).replace("/usr/local", str(prefix))
        if command.startswith("blender"):
            if SANITIZED or shutil.which("blender") is None:
                continue
            env.pop("LD_PRELOAD", None)
            env["KELVANE_PYTHON_PATH"] = str(site)
            command = command.replace("blender ", "blender -b --factory-startup --python-exit-code 1 ", 1) + (
                " --python-expr 'import bpy, kelvane_addon.module_loader as m; m.kelvane(); bpy.ops.kelvane.bake'")
        done = subprocess.run(command, shell=True, cwd=ROOT, env=env, capture_output=True, text=True)
        assert done.returncode == 0, command + "\n" + done.stdout + done.stderr
        if command.startswith("PYTHONPATH"):
            assert done.stdout == "60\n"
    assert (site / "kelvane" / "_core.pyi").exists()
    assert (prefix / "share" / "kelvane" / "blender" / "kelvane_addon" / "__init__.py").exists()
    installed = subprocess.run([sys.executable, "-c", "import kelvane; print(kelvane.__file__)"],
                               env=dict(os.environ, PYTHONPATH=str(site)), capture_output=True, text=True)
    assert installed.stdout.startswith(str(site)), installed.stderr
    farm = subprocess.run([str(prefix / "bin" / "kelvane-farm"), "--help"], env=dict(os.environ, PYTHONPATH=str(site)),
                          capture_output=True, text=True)
    assert farm.returncode == 0 and farm.stdout.startswith("usage: kelvane-farm"), farm.stderr
