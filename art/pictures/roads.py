"""Draws the road pictures.

The levels place one picture at several positions, scales and angles, always above the zones. So a road's asphalt
runs far enough to reach both forecourts in the level where it falls shortest, and its kerbs stop early enough to
stay off them in the level where it reaches furthest. Between the two there is bare asphalt, which cannot be told
from a forecourt's.
"""

import math
from typing import NamedTuple

KERB = 5  # a kerb's width
HORN = 8  # how much further than its centre line a road's corners reach, to follow a forecourt's curve
TRAIL = 0.75  # how much of the bare stretch beyond a kerb its edge line covers
SHADOW = 14  # room for the shadow


class Road(NamedTuple):
    name: str
    start: tuple  # the centre line's ends, in pixels from the picture's centre, y up
    end: tuple
    width: int  # of the asphalt between the kerbs; wider for pictures that are mostly drawn small
    left: tuple  # how far short of the start and of the end the left kerb stops
    right: tuple
    bridge: bool = False  # whether it crosses other roads


ROADS = [
    Road("track1", (158, -90), (-156, 93), 58, (-3, -2), (-3, -4), bridge=True),
    Road("track2", (-160, -86), (153, 97), 58, (-5, -7), (-2, -1), bridge=True),
    Road("track2_1", (-166, 1), (203, 1), 62, (24, 38), (28, 36), bridge=True),
    Road("track2_2", (-56, -29), (23, 10), 58, (-8, -4), (1, -4)),
    Road("track2_3", (54, -36), (-26, 4), 58, (-1, -4), (-7, -4)),
    Road("track2_4", (41, -23), (-44, 29), 58, (-4, -5), (-4, -1)),
    Road("track2_5", (-36, -12), (50, 42), 58, (-3, -3), (-3, -3)),
    Road("track2_6", (-64, -127), (82, 139), 58, (-3, -5), (-2, -1), bridge=True),
    Road("track2_7", (66, -124), (-86, 145), 58, (-1, 2), (3, 2), bridge=True),
    Road("track3", (-3, -64), (-3, 52), 60, (5, 3), (11, 9)),
    Road("track3_1", (168, -130), (-151, 121), 58, (24, 16), (25, 13), bridge=True),
    Road("track3_2", (-160, -114), (161, 134), 58, (21, 11), (23, 17), bridge=True),
    Road("track3_3", (-89, -157), (91, 152), 60, (52, 22), (56, 27), bridge=True),
    Road("track3_4", (78, -145), (-100, 165), 60, (25, 33), (26, 32), bridge=True),
    Road("track3_5", (2, -238), (2, 226), 62, (35, 33), (35, 33), bridge=True),
    Road("track3_6", (105, -168), (-82, 161), 64, (13, 10), (13, 12), bridge=True),
    Road("track3_7", (-104, -177), (79, 155), 64, (13, 10), (14, 12), bridge=True),
    Road("track5", (-57, -32), (35, 13), 58, (3, 3), (13, 4)),
    Road("track6", (61, -35), (-30, 11), 58, (9, 2), (2, 1)),
    Road("track8", (-45, -25), (48, 35), 58, (5, 2), (4, 7)),
    Road("track9", (-1, -181), (-1, 191), 58, (-3, -3), (-3, -3), bridge=True),
]


def dashes(start, end, y, dash, pitch, style):
    """A row of evenly spread dashes that begins and ends with a whole one."""
    count = max(1, round((end - start - dash) / pitch))
    step = (end - start - dash) / count
    path = "".join(f"M{start + i * step:.1f} {y}h{dash}" for i in range(count + 1))
    return f'<path d="{path}" {style}/>'


def kerb(insets, length, y, bridge):
    """Where a kerb stops well short of the asphalt's end, it trails off as a thinning edge line."""
    start, end = insets[0], length - insets[1]
    outward = math.copysign(KERB / 2 + 0.5, y)
    shapes = [
        f'<path d="M{x:.1f} {y + outward}h{trail * TRAIL:.1f}L{x:.1f} {y - outward / 3:.1f}Z" fill="$kerb"/>'
        for x, trail in ((start, -insets[0]), (end, insets[1]))
        if abs(trail) >= 10
    ]
    line = f'd="M{start + 1:.1f} {y}H{end - 1:.1f}" stroke-linecap="round"'
    shapes += [
        f'<path {line} stroke="$kerb_dark" stroke-width="{KERB + 1}"/>',
        f'<path {line} stroke="$kerb" stroke-width="{KERB - 0.6}"/>',
        dashes(start + 12, end - 12, y, 1, 16.5, f'stroke="$kerb_dark" stroke-width="{KERB}"'),
    ]
    if bridge:
        posts = 'stroke-linecap="round" stroke="{}" stroke-width="{}"'
        shapes += [
            dashes(start + 3, end - 3, y, 2, 48, posts.format("#8d7f66", 9)),
            dashes(start + 3, end - 3, y, 2, 48, posts.format("#fff", 7)),
        ]
    return shapes


def shadow(start, end, reach, opacity):
    """A shadow that swells from nothing at both ends, where the road is on the ground."""
    rise = min(60, (end - start) / 3)
    return (
        f'<path d="M{start + 4:.1f} {-reach[0]}l{rise:.1f} {reach[0] - reach[1]}H{end - 4 - rise:.1f}'
        f"L{end - 4:.1f} {-reach[0]}V{reach[0]}l{-rise:.1f} {reach[1] - reach[0]}H{start + 4 + rise:.1f}"
        f'L{start + 4:.1f} {reach[0]}Z" fill="#12233a" opacity="{opacity}" filter="url(#blur3)"/>'
    )


def deck(start, end, edge):
    """A bridge grows lighter as it rises, which sets it off from whatever it crosses."""
    stops = "".join(
        f'<stop offset="{offset}" stop-color="{colour}"/>'
        for offset, colour in ((0, "$asphalt"), (0.35, "$asphalt_light"), (0.65, "$asphalt_light"), (1, "$asphalt"))
    )
    return (
        f'<linearGradient id="deck">{stops}</linearGradient>'
        f'<rect x="{start + 12}" y="{1 - edge}" width="{end - start - 24:.1f}" height="{2 * edge - 2}" '
        'fill="url(#deck)"/>'
    )


def picture(road):
    """The road is drawn along the x axis, its left side at negative y, and then turned into place."""
    (x0, y0), (x1, y1) = road.start, road.end
    length = math.hypot(x1 - x0, y1 - y0)
    angle = math.atan2(y1 - y0, x1 - x0)
    edge = road.width / 2 + KERB
    first = max(road.left[0], road.right[0])
    last = length - max(road.left[1], road.right[1])

    shapes = [
        shadow(first, last, (edge - 1, edge + 6), 0.5) if road.bridge else shadow(first, last, (edge, edge + 1), 0.4),
        f'<path d="M{-HORN} {-edge}H{length + HORN:.1f}Q{length - HORN:.1f} 0 {length + HORN:.1f} {edge}'
        f'H{-HORN}Q{HORN} 0 {-HORN} {-edge}Z" fill="$asphalt"/>',
        deck(first, last, edge) if road.bridge else "",
        dashes(first + 8, last - 8, 0, 14, 30, 'stroke="$paint" stroke-width="3.5" stroke-linecap="round"'),
        *kerb(road.left, length, KERB / 2 - edge, road.bridge),
        *kerb(road.right, length, edge - KERB / 2, road.bridge),
    ]

    cos, sin = abs(math.cos(angle)), abs(math.sin(angle))
    half_width = math.ceil(max(abs(x0), abs(x1)) + (HORN + 2) * cos + (edge + SHADOW) * sin) + 2
    half_height = math.ceil(max(abs(y0), abs(y1)) + (HORN + 2) * sin + (edge + SHADOW) * cos) + 2
    return (
        f'<svg id="{road.name}" width="{2 * half_width}" height="{2 * half_height}">'
        f'<g transform="translate({half_width + x0} {half_height - y0}) rotate({-math.degrees(angle):.3f})">'
        f'{"".join(shapes)}</g></svg>'
    )


def sheet():
    return f'<svg xmlns="http://www.w3.org/2000/svg">{"".join(picture(road) for road in ROADS)}</svg>'
