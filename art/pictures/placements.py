"""Reads from the levels where they put each road picture."""

import math
import re
from pathlib import Path
from typing import NamedTuple

LEVELS = Path(__file__).resolve().parents[2] / "Classes" / "levels"
FORECOURTS = ((150, 400), (150, 670), (384, 800), (620, 670), (620, 400), (384, 250))  # board::markerSpot


class Placement(NamedTuple):
    x: float
    y: float
    z: float
    scale_x: float = 1
    scale_y: float = 1
    rotation: float = 0  # degrees, clockwise

    def clearance(self, x, y):
        """How far a point of the picture (from its centre, y up) is from the nearest forecourt's centre."""
        cos, sin = math.cos(math.radians(self.rotation)), math.sin(math.radians(self.rotation))
        x, y = x * self.scale_x, y * self.scale_y
        on_canvas = (self.x + x * cos + y * sin, self.y - x * sin + y * cos)
        return min(math.dist(on_canvas, centre) for centre in FORECOURTS)


def of(name):
    levels = "".join(path.read_text(encoding="utf-8") for path in sorted(LEVELS.glob("*.h")))
    rows = re.findall(rf'{{"{name}\.png",([^}}]*)}}', levels)
    if not rows:
        raise LookupError(f"no level in {LEVELS} places {name}.png")
    return {Placement(*map(float, re.findall(r"-?[\d.]+", row))) for row in rows}
