"""What the farm's workers run: reading a scene's plan and baking one chunk of its frames.
Both return the tool's error text for a scene the tool would refuse (a bad input fails the
same way on every worker, so it is reported, not retried); anything else raises, and Dask
runs the task again."""
import os

import kelvane


def read_plan(scene_path):
    """The scene's frames, nodes and named outputs, or {"error": MESSAGE}."""
    try:
        scene = kelvane.Scene(scene_path)
    except kelvane.Error as error:
        return {"error": str(error)}
    return {"start": scene.start, "end": scene.end, "nodes": scene.nodes, "outputs": scene.outputs,
            "warnings": scene.warnings}


def worker_threads():
    """The threads of the Dask worker running the task (one bake runs at a time in a worker
    process, since a bake holds the interpreter), or 0 for every core outside a worker."""
    try:
        from distributed import get_worker
        worker = get_worker()
    except (ImportError, ValueError):
        return 0
    state = getattr(worker, "state", worker)  # where Dask keeps it since 2022.8
    return state.nthreads


def bake_chunk(scene_path, start, end, pc2_part, obj_folder):
    """Bakes frames start..end of the scene into the PC2 part (one file per node, named as
    the tool names them) and, with obj_folder, the frames' OBJ files there. Both are written
    whole or not at all. Returns the files written and the messages by origin."""
    kelvane.set_threads(worker_threads())
    try:
        scene = kelvane.Scene(scene_path)
        result = scene.bake(start=start, end=end, pc2=pc2_part, obj=obj_folder and obj_folder + os.sep,
                            outputs=False)
    except kelvane.Error as error:
        return {"error": str(error)}
    return {"written": list(result.written), "message_tally": result.message_tally}
