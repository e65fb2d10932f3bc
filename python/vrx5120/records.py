"""The library's records as ctypes structures (1-byte packed), built from the
register description this package carries, with every size and offset
checked against the header's on import. Aliases name the same class
(OUTTXCFG is OUTCTRL)::

    from vrx5120.records import STTXCFG
    STTXCFG(b7=1, b4_2=4)
"""

from __future__ import annotations

import ctypes
from typing import Dict, Type

from ._native import description as _description
from ._native import structures as _records

DESCRIPTION = _description.load()
BY_NAME: Dict[str, Type[ctypes.Structure]] = _records.build(DESCRIPTION)

globals().update(BY_NAME)
__all__ = sorted(BY_NAME)
