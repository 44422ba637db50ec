"""Draws the road pictures.

The levels place one picture at several positions, scales and angles, always above the zones. So a road's asphalt
runs far enough to reach both forecourts in the level where it falls shortest, and its kerbs stop early enough to
stay off them in the level where it reaches furthest. Between the two there is bare asphalt, which cannot be told
from a forecourt's.
"""

import math
from typing import NamedTuple

KERB = 5  # a kerb's width
OVERLAP = 4  # how far the asphalt runs on into a forecourt
HORN = 5  # how much further than its centre line a road's corners reach, to follow a forecourt's curve
FADE = 22  # the longest stretch over which a kerb fades out
SHADOW = 14  # room for the shadow


class Road(NamedTuple):
    name: str
    start: tuple  # the centre line's ends, in pixels from the picture's centre, y up
    end: tuple
    width: int  # of the asphalt between the kerbs; wider for pictures that are mostly drawn small
    left: tuple  # how far short of the start and of the end the left kerb stops
    right: tuple
    bridge: bool = False  # whether it crosses other roads
    overlap: int = OVERLAP  # at the start; none where that end comes close to a bay


ROADS = [
    Road("track1", (158, -90), (-156, 93), 58, (-3, -2), (-3, -4), bridge=True),
    Road("track2", (-160, -86), (153, 97), 58, (-5, -7), (-2, -1), bridge=True),
    Road("track2_1", (-166, 1), (201, 1), 60, (20, 28), (24, 28), bridge=True),
    Road("track2_2", (-56, -29), (23, 10), 58, (-8, -4), (1, -4)),
    Road("track2_3", (54, -36), (-26, 4), 58, (-1, -4), (-7, -4)),
    Road("track2_4", (41, -23), (-44, 29), 58, (-4, -5), (-4, -1)),
    Road("track2_5", (-36, -12), (50, 42), 58, (-3, -3), (-3, -3)),
    Road("track2_6", (-64, -127), (82, 139), 58, (-3, -5), (-2, -1), bridge=True),
    Road("track2_7", (66, -124), (-86, 145), 58, (-1, 2), (3, 2), bridge=True),
    Road("track3", (-3, -64), (-3, 52), 60, (4, 2), (10, 8)),
    Road("track3_1", (168, -130), (-151, 121), 58, (27, 19), (28, 16), bridge=True),
    Road("track3_2", (-160, -114), (161, 134), 58, (24, 13), (26, 19), bridge=True),
    Road("track3_3", (-89, -157), (91, 152), 58, (46, 15), (50, 20), bridge=True, overlap=0),
    Road("track3_4", (78, -145), (-100, 165), 58, (25, 33), (26, 32), bridge=True),
    Road("track3_5", (2, -237), (2, 226), 60, (30, 28), (30, 28), bridge=True, overlap=0),
    Road("track3_6", (105, -168), (-82, 161), 62, (13, 10), (13, 12), bridge=True),
    Road("track3_7", (-104, -177), (79, 155), 62, (13, 10), (14, 12), bridge=True),
    Road("track5", (-57, -32), (35, 13), 58, (-4, 1), (12, 3)),
    Road("track6", (61, -35), (-30, 11), 58, (8, 0), (1, -1)),
    Road("track8", (-45, -25), (48, 35), 58, (3, 2), (3, 7)),
    Road("track9", (-1, -181), (-1, 191), 58, (-3, -3), (-3, -3), bridge=True),
]


def dashes(start, end, y, dash, pitch, style):
    """A row of evenly spread dashes that begins and ends with a whole one."""
    count = max(1, round((end - start - dash) / pitch))
    step = (end - start - dash) / count
    path = "".join(f"M{start + i * step:.1f} {y}h{dash}" for i in range(count + 1))
    return f'<path d="{path}" {style}/>'


def gradient(name, stops):
    """A gradient along the road, from (x, colour, opacity) stops."""
    first, last = stops[0][0], stops[-1][0]
    body = "".join(
        f'<stop offset="{(x - first) / (last - first):.3f}" stop-color="{colour}" stop-opacity="{opacity}"/>'
        for x, colour, opacity in stops
    )
    return (
        f'<linearGradient id="{name}" gradientUnits="userSpaceOnUse" x1="{first:.1f}" x2="{last:.1f}">'
        f"{body}</linearGradient>"
    )


def kerb(side, insets, length, y):
    """A kerb that stops well short of the asphalt's end fades out, since it may or may not be on the forecourt."""
    fades = [min(FADE, max(2, inset + 3)) for inset in insets]
    first, last = insets[0] - 0.6 * fades[0], length - insets[1] + 0.6 * fades[1]
    opacities = ((first, 0), (first + fades[0], 1), (last - fades[1], 1), (last, 0))
    line = f"M{first:.1f} {y}H{last:.1f}"
    return [
        gradient(f"{side}-edge", [(x, "$kerb_dark", opacity) for x, opacity in opacities]),
        gradient(f"{side}-top", [(x, "$kerb", opacity) for x, opacity in opacities]),
        f'<path d="{line}" stroke="url(#{side}-edge)" stroke-width="{KERB + 1}"/>',
        f'<path d="{line}" stroke="url(#{side}-top)" stroke-width="{KERB - 0.6}"/>',
        dashes(first + fades[0] + 8, last - fades[1] - 8, y, 1, 16.5, f'stroke="$kerb_dark" stroke-width="{KERB}"'),
    ]


def posts(start, end, y):
    """The posts of a bridge's parapet."""
    return [
        dashes(start, end, y, 2, 50, f'stroke="{colour}" stroke-width="{width}" stroke-linecap="round"')
        for colour, width in (("#a3936f", 8.5), ("#fff", 6.5))
    ]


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
    rise = 0.35 * (end - start)
    opacities = ((start, 0), (start + rise, 1), (end - rise, 1), (end, 0))
    return [
        gradient("deck", [(x, "$asphalt_light", opacity) for x, opacity in opacities]),
        f'<path d="M{start:.1f} 0H{end:.1f}" stroke="url(#deck)" stroke-width="{2 * edge - 2}"/>',
    ]


def picture(road):
    """The road is drawn along the x axis, its left side at negative y, and then turned into place."""
    (x0, y0), (x1, y1) = road.start, road.end
    length = math.hypot(x1 - x0, y1 - y0)
    angle = math.atan2(y1 - y0, x1 - x0)
    edge = road.width / 2 + KERB
    first = max(road.left[0], road.right[0])
    last = length - max(road.left[1], road.right[1])

    # On the ground the asphalt stays inside the kerbs, so that they run on into the forecourt's without a notch.
    side = edge if road.bridge else edge - KERB + 1
    near, far = -road.overlap, length + OVERLAP
    shapes = [
        shadow(first, last, (edge - 1, edge + 7), 0.55) if road.bridge else shadow(first, last, (edge, edge + 1), 0.4),
        f'<path d="M{near - HORN} {-side}H{far + HORN:.1f}Q{far - HORN:.1f} 0 {far + HORN:.1f} {side}'
        f'H{near - HORN}Q{near + HORN} 0 {near - HORN} {-side}Z" fill="$asphalt"/>',
        *(deck(first + 8, last - 8, edge) if road.bridge else []),
        dashes(first + 10, last - 10, 0, 14, 30, 'stroke="$paint" stroke-width="3.5" stroke-linecap="round"'),
        *kerb("left", road.left, length, KERB / 2 - edge),
        *kerb("right", road.right, length, edge - KERB / 2),
    ]
    if road.bridge:
        shapes += posts(first + 50, last - 50, KERB / 2 - edge) + posts(first + 50, last - 50, edge - KERB / 2)

    cos, sin = abs(math.cos(angle)), abs(math.sin(angle))
    half_width = math.ceil(max(abs(x0), abs(x1)) + (OVERLAP + HORN) * cos + (edge + SHADOW) * sin) + 2
    half_height = math.ceil(max(abs(y0), abs(y1)) + (OVERLAP + HORN) * sin + (edge + SHADOW) * cos) + 2
    return (
        f'<svg id="{road.name}" width="{2 * half_width}" height="{2 * half_height}">'
        f'<g transform="translate({half_width + x0} {half_height - y0}) rotate({-math.degrees(angle):.3f})">'
        f'{"".join(shapes)}</g></svg>'
    )


def sheet():
    return f'<svg xmlns="http://www.w3.org/2000/svg">{"".join(picture(road) for road in ROADS)}</svg>'
