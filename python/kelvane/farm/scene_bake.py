"""One scene's bake on the farm: its chunks, their parts in the staging folder, and the
outputs put together once every chunk is in."""
import dataclasses
import os
import shutil

import kelvane

from . import pc2_header
from .chunks import frame_chunks
from .messages import gather


@dataclasses.dataclass
class SceneResult:
    """What the farm made of one scene. exit_code has the tool's meaning: 0 done, 1 bad input
    (error holds the tool's message and nothing was written), 3 the modifier reported an
    error (the outputs are written; messages say what)."""
    scene: str
    outputs: list = dataclasses.field(default_factory=list)
    start: int = None
    end: int = None
    messages: list = dataclasses.field(default_factory=list)
    warnings: list = dataclasses.field(default_factory=list)
    exit_code: int = 0
    error: str = None


class SceneBake:
    def __init__(self, scene_path, out_dir, staging):
        self.path = scene_path
        self.name = None  # the outputs' base name in out_dir
        self.plan = None  # what tasks.read_plan found
        self.obj = False
        self.out_dir = out_dir
        self.staging = staging  # this scene's own folder in the staging folder
        self.result = SceneResult(scene=scene_path)
        self.chunks = []
        self.baked = {}  # chunk index -> what its task returned

    @property
    def failed(self):
        return self.result.error is not None

    def fail(self, message):
        self.result.error = message
        self.result.exit_code = 1

    def name_outputs(self, plan):
        """The base name of the outputs: the scene's own PC2 output's, else the scene file's."""
        named = plan["outputs"]["pc2"] or self.path
        self.name = os.path.splitext(os.path.basename(named))[0]
        self.obj = plan["outputs"]["obj"] is not None

    def chunk_tasks(self, chunk_frames):
        """The arguments of the chunks' tasks (tasks.bake_chunk)."""
        self.result.start, self.result.end = self.plan["start"], self.plan["end"]
        self.result.warnings = self.plan["warnings"]
        self.chunks = frame_chunks(self.plan["start"], self.plan["end"], chunk_frames)
        os.makedirs(self.staging)
        return [(self.path, first, last, self._part(k), self._obj_folder(k) if self.obj else None)
                for k, (first, last) in enumerate(self.chunks)]

    def chunk_done(self, index, baked):
        """Records a chunk; True once every chunk is in."""
        self.baked[index] = baked
        return len(self.baked) == len(self.chunks)

    def finish(self):
        """Joins the parts into out_dir, checks them and moves the OBJ files into place."""
        tally = gather([self.baked[k]["message_tally"] for k in range(len(self.chunks))])
        self.result.messages = tally.lines()
        for suffix, parts in self._parts_by_node().items():
            output = os.path.join(self.out_dir, self.name + suffix)
            kelvane.join_pc2(parts, output)
            try:
                points = pc2_header.read_header(parts[0])[0]
                pc2_header.check_joined(output, points, self.result.start, self.result.end - self.result.start + 1)
            except ValueError:
                os.remove(output)
                raise
            self.result.outputs.append(output)
        if self.obj:
            self.result.outputs.extend(self._move_objs())
        if tally.errors() > 0:
            self.result.exit_code = 3
        shutil.rmtree(self.staging, ignore_errors=True)

    def _part(self, index):
        return os.path.join(self.staging, "chunk_%06d.pc2" % index)

    def _obj_folder(self, index):
        return os.path.join(self.staging, "obj_%06d" % index)

    def _parts_by_node(self):
        """The parts of each node in frame order, by the ending the tool gives a node's file
        (".pc2", or "_NODE.pc2" when the modifier sits on several nodes)."""
        by_node = {}
        for k in range(len(self.chunks)):
            stem = os.path.splitext(self._part(k))[0]
            for written in self.baked[k]["written"]:
                if written.startswith(stem) and written.endswith(".pc2"):
                    by_node.setdefault(written[len(stem):], []).append(written)
        return by_node

    def _move_objs(self):
        folder = os.path.join(self.out_dir, self.name)
        os.makedirs(folder, exist_ok=True)
        moved = []
        for k in range(len(self.chunks)):
            for name in sorted(os.listdir(self._obj_folder(k))):
                os.replace(os.path.join(self._obj_folder(k), name), os.path.join(folder, name))
                moved.append(os.path.join(folder, name))
        return moved
