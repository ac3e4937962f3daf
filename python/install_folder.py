"""Prints the folder, relative to PREFIX, where this Python finds a package installed under
PREFIX (cmake --install runs it with the Python the module is built for):

    python3 install_folder.py PREFIX

- the user site when PREFIX is the user base (~/.local, or $PYTHONUSERBASE);
- else the folder of this Python's own search path that is PREFIX's lib folder (Debian's
  /usr/local/lib/python3.X/dist-packages for /usr/local, /usr/lib/python3/dist-packages
  for /usr);
- else the prefix's platlib as sysconfig names it (PREFIX/lib/python3.X/site-packages),
  where a Python installed under PREFIX looks.
"""
import os
import site
import sys
import sysconfig


def lib_folder_of(prefix, path):
    """path relative to prefix when it lies in prefix's lib folder, else None."""
    relative = os.path.relpath(os.path.realpath(path), prefix)
    return relative if relative.split(os.sep)[0] in ("lib", "lib64") else None


def install_folder(prefix):
    prefix = os.path.realpath(prefix)
    if os.path.realpath(site.getuserbase()) == prefix:
        return os.path.relpath(site.getusersitepackages(), site.getuserbase())
    searched = {os.path.realpath(p) for p in sys.path if p}
    default = sysconfig.get_default_scheme()
    for scheme in [default] + [s for s in sysconfig.get_scheme_names() if s != default]:
        path = sysconfig.get_path("platlib", scheme)
        relative = lib_folder_of(prefix, path)
        if relative and os.path.realpath(path) in searched:
            return relative
    own = sysconfig.get_path("platlib", "posix_prefix", vars={"base": prefix, "platbase": prefix})
    return os.path.relpath(own, prefix)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: python3 install_folder.py PREFIX")
    print(install_folder(sys.argv[1]))
