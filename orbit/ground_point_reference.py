#!/usr/bin/python3
"""The independent chain of the ground point test: Debian's python3-sgp4 propagates a two-line
set, python3-erfa turns its TEME position Earth-fixed by the IAU 1982 mean sidereal time and finds
the geodetic point on WGS-84.

Reads lines "LINE1|LINE2|MJD" (the instant as a Modified Julian Date, UTC taken as UT1) on
standard input and writes "latitude longitude height" (degrees, degrees, km) for each, or
"error N" where the model stops.
"""
import math
import sys

import erfa
import numpy
from sgp4.api import WGS72, Satrec

MJD_ZERO = 2400000.5


def main():
    satellites = {}
    for raw in sys.stdin:
        line1, line2, mjd_text = raw.rstrip("\n").split("|")
        key = (line1, line2)
        if key not in satellites:
            satellites[key] = Satrec.twoline2rv(line1, line2, WGS72)
        mjd = float(mjd_text)
        error, teme, _ = satellites[key].sgp4(MJD_ZERO, mjd)
        if error:
            print("error", error)
            continue
        turn = erfa.rz(erfa.gmst82(MJD_ZERO, mjd), numpy.identity(3))
        fixed_metres = erfa.rxp(turn, numpy.array(teme)) * 1000.0
        longitude, latitude, height = erfa.gc2gd(erfa.WGS84, fixed_metres)
        print(repr(math.degrees(latitude)), repr(math.degrees(longitude)), repr(height / 1000.0))


if __name__ == "__main__":
    main()
