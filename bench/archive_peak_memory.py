#!/usr/bin/python3
"""Peak memory of kelvane bake --load against the size of the saved modifier: a small scene
saved with --save, its parameter record then grown to --records assignments (the file
re-framed and its checksum made again, so the tool accepts it), baked from the file; prints
the file's size, the peak resident set (GNU time's maximum RSS) and their ratio.

    bench/archive_peak_memory.py [--kelvane build/release/app/kelvane] [--records 2600000]
"""
import argparse, json, os, re, struct, subprocess, tempfile, zlib

CONTAINER = 0x80000000


def chunks(data):
    at = 0
    while at < len(data):
        cid, length = struct.unpack_from("<HI", data, at)
        size = length & ~CONTAINER
        yield cid, bool(length & CONTAINER), data[at + 6:at + size]
        at += size


def chunk(cid, payload, container=False):
    return struct.pack("<HI", cid, (len(payload) + 6) | (CONTAINER if container else 0)) + payload


def grown_archive(saved, records):
    (archive_id, _, body), = [c for c in chunks(saved) if c[0] == 0x4B00]
    parts, count = [], 0
    for cid, container, payload in chunks(body):
        if cid == 0x4B02:
            header = json.loads(payload.decode("utf-16-le").rstrip("\0"))
            header["parameters"] += [{"name": "MorphType", "tab": 0, "value": 1}] * records
            count = len(header["parameters"])
            payload = (json.dumps(header, separators=(",", ":")) + "\0").encode("utf-16-le")
        parts.append(chunk(cid, payload, container))
    content = chunk(archive_id, b"".join(parts), True) + struct.pack("<HI", 0x4BC6, 10)
    return content + struct.pack("<I", zlib.crc32(content)), count


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--kelvane", default="build/release/app/kelvane")
    p.add_argument("--records", type=int, default=2600000)
    args = p.parse_args()
    kelvane = os.path.abspath(args.kelvane)
    example = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples", "bent_cylinder")
    folder = tempfile.mkdtemp(prefix="kelvane_archive_memory_")
    scene = json.load(open(os.path.join(example, "scene.json")))
    for node in scene["nodes"]:
        node["obj"] = os.path.join(example, node["obj"])
        if "animation" in node:
            node["animation"]["pc2"] = os.path.join(example, node["animation"]["pc2"])
    scene["output"] = {"pc2": "out.pc2"}
    scene["frames"] = {"start": 0, "end": 2}
    with open(os.path.join(folder, "scene.json"), "w") as f:
        json.dump(scene, f)
    subprocess.run([kelvane, "bake", "scene.json", "-q", "--save", "small.kvm"], cwd=folder, check=True)
    with open(os.path.join(folder, "small.kvm"), "rb") as f:
        big, count = grown_archive(f.read(), args.records)
    with open(os.path.join(folder, "big.kvm"), "wb") as f:
        f.write(big)
    out = subprocess.run(["/usr/bin/time", "-v", kelvane, "bake", "scene.json", "-q", "--load", "big.kvm"], cwd=folder,
                         capture_output=True, text=True)
    if out.returncode != 0:
        raise SystemExit(out.stderr)
    peak = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", out.stderr).group(1)) * 1024
    print("saved modifier %.1f MB with %d parameter records: peak %.1f MB, %.1f times the file"
          % (len(big) / 1e6, count, peak / 1e6, peak / len(big)))


if __name__ == "__main__":
    main()
