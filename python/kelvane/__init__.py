"""Kelvane, the surface-space morph modifier: scene files baked as the kelvane tool does, and the
modifier on meshes given as numpy arrays (docs/python.md). The compiled part is kelvane._core;
kelvane.farm spreads bakes over a Dask cluster (docs/farm.md) and is imported on its own, so
that importing kelvane never needs Dask."""
from . import _core
from ._core import *  # noqa: F401,F403  (the module's names, unchanged)

__doc__ = _core.__doc__
__version__ = _core.__version__  # the build's, as `kelvane --version` prints it

# The classes and the exception are the package's: their names read kelvane.Scene,
# kelvane.Error, ... in reprs and tracebacks, as before the compiled part moved to _core.
for _name in dir(_core):
    _value = getattr(_core, _name)
    if isinstance(_value, type) and getattr(_value, "__module__", "") == _core.__name__:
        _value.__module__ = __name__
del _name, _value
