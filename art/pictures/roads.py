"""Draws the road pictures.

The levels place one picture at several positions, scales and angles, always above the zones, and often above a car
that is using another road. So the asphalt ends as soon as it is on the forecourt in every placement: any more would
hide a piece of that car. A kerb has no one right place to stop, and thins out over the stretch that is on the grass
in some levels and on the forecourt in others.
"""

import math
from typing import NamedTuple

import placements

KERB = 5  # a kerb's width
WIDTH = 64  # of the asphalt between the kerbs, the most that the board allows: a picture lies up to 11 points to one
# side of the line of a drive in one level, and to the other side in another
RIM = 90.5  # how near to a forecourt's centre the asphalt must come: just inside its radius of 92
NECK = 21  # the least half width to which bare asphalt narrows; it still carries a car's wheels
RAMP = 45  # the stretch over which a bridge takes on its own colour
MARGIN = 10  # room for the shadow


class Road(NamedTuple):
    name: str
    start: tuple  # the centre line's ends, in pixels from the picture's centre, y up
    end: tuple
    left: tuple  # at the start and at the end: how far in the kerb has its tip, and how far in its full width
    right: tuple
    deck: str = ""  # the colour of a road that crosses others; two that cross differ
    overrun: int = 0  # extra asphalt at the ends, to cover the tip of a lower road's kerb


# fmt: off
ROADS = [
    Road("track1",   (158, -90),   (-156, 93),  ((-4, -2), (-3, -1)), ((-4, -2), (-5, -3)), "$deck_slate"),
    Road("track2",   (-160, -86),  (153, 97),   ((-6, -4), (-8, -6)), ((-3, -1), (-2, 0)),  "$deck_stone"),
    Road("track2_1", (-166, 1),    (201, 1),    ((4, 26), (8, 36)),   ((4, 26), (10, 36)),  "$deck_dusk"),
    Road("track2_2", (-56, -29),   (23, 10),    ((-9, -7), (-5, -3)), ((0, 2), (-5, -3))),
    Road("track2_3", (54, -36),    (-26, 4),    ((-2, 0), (-5, -3)),  ((-8, -6), (-5, -3))),
    Road("track2_4", (41, -23),    (-44, 29),   ((-5, -3), (-6, -4)), ((2, 6), (4, 8))),
    Road("track2_5", (-36, -12),   (50, 42),    ((2, 6), (2, 6)),     ((-4, -2), (-4, -2))),
    Road("track2_6", (-64, -127),  (82, 139),   ((-4, -2), (-5, -2)), ((0, 10), (-1, 4)),   "$deck_slate", 5),
    Road("track2_7", (66, -124),   (-86, 145),  ((3, 11), (-1, 6)),   ((-1, 6), (0, 6)),    "$deck_slate", 3),
    Road("track3",   (-3, -64),    (-3, 52),    ((2, 10), (2, 9)),    ((6, 14), (6, 13))),
    Road("track3_1", (168, -130),  (-151, 121), ((19, 33), (10, 22)), ((18, 34), (8, 20)),  "$deck_dusk"),
    Road("track3_2", (-160, -114), (161, 134),  ((16, 31), (10, 21)), ((22, 34), (16, 26)), "$deck_stone"),
    Road("track3_3", (-89, -157),  (91, 152),   ((10, 62), (-2, 16)), ((50, 68), (4, 20)),  "$deck_pine"),
    Road("track3_4", (78, -145),   (-100, 165), ((22, 40), (16, 40)), ((2, 36), (4, 40)),   "$deck_pine"),
    Road("track3_5", (2, -237),    (2, 226),    ((16, 42), (16, 42)), ((16, 42), (16, 42)), "$deck_slate"),
    Road("track3_6", (105, -168),  (-82, 161),  ((1, 20), (-2, 18)),  ((6, 24), (6, 24)),   "$deck_slate"),
    Road("track3_7", (-104, -177), (79, 155),   ((6, 24), (6, 24)),   ((1, 20), (0, 20)),   "$deck_slate"),
    Road("track5",   (-57, -32),   (35, 13),    ((-4, 1), (1, 6)),    ((13, 18), (2, 9))),
    Road("track6",   (61, -35),    (-30, 11),   ((10, 15), (1, 6)),   ((-1, 5), (1, 6))),
    Road("track8",   (-45, -25),   (48, 35),    ((2, 7), (0, 6)),     ((3, 8), (2, 10))),
    Road("track9",   (-1, -181),   (-1, 191),   ((-4, -2), (-4, -2)), ((-4, -2), (-4, -2)), "$deck_dusk"),
]
# fmt: on


def polygon(points, style):
    return f'<polygon points="{" ".join(f"{x:.1f},{y:.1f}" for x, y in points)}" {style}/>'


def dashes(start, end, y, dash, pitch, style):
    """A row of evenly spread dashes that begins and ends with a whole one."""
    count = max(1, round((end - start - dash) / pitch))
    step = (end - start - dash) / count
    path = "".join(f"M{start + i * step:.1f} {y}h{dash}" for i in range(count + 1))
    return f'<path d="{path}" {style}/>'


def fade(name, colour, first, last, *ramps):
    """A gradient along the road, clear at both ends; each ramp is the length over which an end turns opaque."""
    rise, fall = (ramp / (last - first) for ramp in ramps)
    ease = ((0, 0), (0.25, 0.15), (0.75, 0.85), (1, 1))
    opacities = [(t * rise, opacity) for t, opacity in ease] + [(1 - t * fall, opacity) for t, opacity in ease[::-1]]
    stops = "".join(f'<stop offset="{at:.3f}" stop-color="{colour}" stop-opacity="{o}"/>' for at, o in opacities)
    return f'<linearGradient id="{name}">{stops}</linearGradient>'


def kerb(stops, side, inner):
    """From tip to tip. The outer edge slants in, so that the road never seems to widen."""
    tip0, full0, full1, tip1 = stops
    inside, outside = side * inner, side * (inner + KERB)
    blunt = side * (inner + 2)
    outline = [(tip0, inside), (tip0, blunt), (full0, outside), (full1, outside), (tip1, blunt), (tip1, inside)]
    ramps = ((full0 - tip0) / 2, (tip1 - full1) / 2)
    return [
        fade(f"top{side}", "$kerb", tip0, tip1, *ramps),
        fade(f"edge{side}", "$kerb_dark", tip0, tip1, *ramps),
        polygon(outline, f'fill="url(#top{side})" stroke="url(#edge{side})" stroke-width=".8"'),
        dashes(full0 + 8, full1 - 8, (inside + outside) / 2, 1, 16.5, f'stroke="$kerb_dark" stroke-width="{KERB}"'),
    ]


def posts(start, end, y):
    """The posts of a bridge's parapet."""
    return [
        dashes(start, end, y, 2, 50, f'stroke="{colour}" stroke-width="{width}" stroke-linecap="round"')
        for colour, width in (("#a3936f", 8.5), ("#fff", 6.5))
    ]


def shadow(stops, side, inner, reach, opacity):
    """Beside a kerb. It swells from nothing at both ends, where the road is on the ground."""
    first, last = stops[1] + 3, stops[2] - 3
    rise = min(RAMP, (last - first) / 3)
    edge = inner + KERB - 1
    half = [(first, inner - 4), (first, edge), (first + rise, edge + reach)]
    outline = [(x, side * y) for x, y in half + [(first + last - x, y) for x, y in reversed(half)]]
    return polygon(outline, f'fill="#12233a" opacity="{opacity}" filter="url(#blur2)"')


def deck(colour, first, last, inner):
    """A bridge changes colour as it rises, so that the eye can follow it under the others."""
    outline = [(first, -inner), (last, -inner), (last, inner), (first, inner)]
    return [fade("deck", colour, first, last, RAMP, RAMP), polygon(outline, 'fill="url(#deck)"')]


def asphalt(road, length, angle, kerbs):
    """The outline: along the kerbs, narrowing beyond their tips, and across each end along the forecourts' rims."""
    placed = placements.of(road.name)
    cos, sin = math.cos(angle), math.sin(angle)

    def is_spare(x, y):
        point = (road.start[0] + x * cos + y * sin, road.start[1] + x * sin - y * cos)
        return all(placement.clearance(*point) <= RIM - road.overrun for placement in placed)

    def across(way):
        """One end, from left to right; `way` is the sign of x towards it."""
        middle, half = length / 2, WIDTH / 2 + 1
        corners, rim = [], []
        for side, stops in kerbs.items():
            shoulder = stops[0 if way < 0 else 3] + 6 * way
            x, y = middle, half
            while not is_spare(x, side * y):
                x += way / 4
                y = max(NECK, half - max(0, way * (x - shoulder)) / 4)
            corners.append([(min(x, shoulder, key=lambda at: way * at), side * half), (x, side * y)])
        left, right = corners[0][1][1], corners[1][1][1]
        for i in range(1, 12):
            x, y = middle, left + (right - left) * i / 12
            while not is_spare(x, y):
                x += way / 4
            rim.append((x, y))
        return corners[0] + rim + corners[1][::-1]

    return across(-1) + across(1)[::-1]


def picture(road):
    """The road is drawn along the x axis, its left side at negative y, and then turned into place."""
    (x0, y0), (x1, y1) = road.start, road.end
    length = math.hypot(x1 - x0, y1 - y0)
    angle = math.atan2(y1 - y0, x1 - x0)
    inner = WIDTH / 2
    kerbs = {
        side: (*start, length - end[1], length - end[0]) for side, (start, end) in ((-1, road.left), (1, road.right))
    }
    first, last = max(kerbs[-1][1], kerbs[1][1]), min(kerbs[-1][2], kerbs[1][2])
    outline = asphalt(road, length, angle, kerbs)

    shade = (5.5, 0.62) if road.deck else (1.5, 0.4)
    shapes = [shadow(stops, side, inner, *shade) for side, stops in kerbs.items()]
    shapes.append(polygon(outline, 'fill="$asphalt"'))
    if road.deck:
        shapes += deck(road.deck, first - 4, last + 4, inner)
    shapes.append(dashes(first + 7, last - 7, 0, 14, 30, 'stroke="$paint" stroke-width="3.5" stroke-linecap="round"'))
    for side, stops in kerbs.items():
        shapes += kerb(stops, side, inner)
        if road.deck:
            shapes += posts(first + RAMP, last - RAMP, side * (inner + KERB / 2))

    cos, sin = math.cos(angle), math.sin(angle)
    corners = [(x, math.copysign(inner + KERB + MARGIN, y)) for x, y in outline]
    half_width = math.ceil(max(abs(x0 + x * cos + y * sin) for x, y in corners)) + 2
    half_height = math.ceil(max(abs(y0 + x * sin - y * cos) for x, y in corners)) + 2
    return (
        f'<svg id="{road.name}" width="{2 * half_width}" height="{2 * half_height}">'
        f'<g transform="translate({half_width + x0} {half_height - y0}) rotate({-math.degrees(angle):.3f})">'
        f'{"".join(shapes)}</g></svg>'
    )


def sheet():
    return f'<svg xmlns="http://www.w3.org/2000/svg">{"".join(picture(road) for road in ROADS)}</svg>'
