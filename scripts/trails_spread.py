#!/usr/bin/env python3
"""The Leonid maxima of 1999-2002 with meteoroids ejected over the comet's
active arc and in several directions, against the observed maxima.

Runs kat.trail_encounters on 55P/Tempel-Tuttle's 1998 JPL orbit
(data/trails/parent_orbits.csv) for the trails of 1699, 1767, 1866 and 1899,
once with the ejection at perihelion along the velocity (the central
crossing) and once with the spread of the options, and prints for each
trail and year: the central crossing's time, the weighted time of the
maximum, the earliest and latest encounter of the spread, and the minutes
from the observed maxima (data/trails/observed_leonids.csv).

Usage: PYTHONPATH=build/python scripts/trails_spread.py [--points N]
       [--r-max AU] [--beta B] [--particles N] [--jobs N] [--max-speed M/S]
       [--directions both|sunward] [--trails YEAR...]
The run takes minutes to tens of minutes (about a million meteoroid-years
at the defaults).
"""
import argparse
import time

import numpy as np

import kat

# 55P's JPL orbit of 1998 (the JPL row of data/trails/parent_orbits.csv).
ORBIT = dict(e=0.9055527209724122, q=0.9764279154675056, peri=172.5002736828059, node=235.270989149082,
             incl=162.4865753794343, perihelion_time=2450872.5977341, a1=1.580981463194e-9,
             a2=9.186415933073e-11, epoch=2451040.5)

# trail, years, delta-a0 bracket (AU), and the observed maxima of each year
# (observed_leonids.csv) that the trail is compared with.
TRAILS = [
    (1899, (1999, 1999), (0.10, 0.18), {1999: ["1999-11-18T02:05", "1999-11-18T02:03"]}),
    (1767, (2001, 2002), (0.055, 0.145), {2001: ["2001-11-18T10:39", "2001-11-18T11:03"],
                                          2002: ["2002-11-19T04:10"]}),
    (1866, (2001, 2002), (0.11, 0.21), {2001: ["2001-11-18T18:35"], 2002: ["2002-11-19T10:50"]}),
    (1699, (2001, 2001), (0.0, 0.09), {2001: ["2001-11-18T18:35"]}),
]

# Along the velocity, and tilted 45 degrees from it towards the Sun-facing
# side of the orbital plane, away from it, and to either side of the plane
# (each direction's speeds take both signs).
# --sunward: the same tilts about the velocity, all towards the Sun (the
# sunlit hemisphere of the nucleus, where the gas that drags the dust comes
# from: Whipple 1951), for the meteoroids that leave forwards (delta-a0 > 0).
DIRECTION_SETS = {
    "both": ((0.0, 1.0, 0.0), (1.0, 1.0, 0.0), (-1.0, 1.0, 0.0), (0.0, 1.0, 1.0), (0.0, 1.0, -1.0)),
    "sunward": ((-0.5, 1.0, 0.0), (-1.0, 1.0, 0.0), (-1.0, 1.0, 1.0), (-1.0, 1.0, -1.0), (-2.0, 1.0, 0.0)),
}


def minutes(a, b):
    return (np.datetime64(a, "us") - np.datetime64(b, "us")) / np.timedelta64(60, "s")


def november(rows, year):
    """The rows of the encounters of a year's Leonid season (Nov 10-25)."""
    t = rows["time"]
    lo, hi = np.datetime64(f"{year}-11-10"), np.datetime64(f"{year}-11-26")
    return (t >= lo) & (t < hi)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--points", type=int, default=5)
    ap.add_argument("--r-max", type=float, default=3.0)
    ap.add_argument("--beta", type=float, default=0.0)
    ap.add_argument("--particles", type=int, default=40)
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--max-speed", type=float, default=None)
    ap.add_argument("--directions", choices=sorted(DIRECTION_SETS), default="both")
    ap.add_argument("--trails", type=int, nargs="*", default=None, help="ejection years (default: all four)")
    args = ap.parse_args()
    directions = DIRECTION_SETS[args.directions]
    print(f"spread: {args.points} points within {args.r_max} AU, directions {args.directions} {directions}, "
          f"beta {args.beta}, "
          f"{args.particles} meteoroids per family, max speed {args.max_speed}")
    for trail, years, bracket, observed in TRAILS:
        if args.trails and trail not in args.trails:
            continue
        common = dict(ORBIT, ejection_years=(trail, trail), years=years, delta_a0=bracket,
                      particles=args.particles, jobs=args.jobs, beta=args.beta)
        t0 = time.time()
        central = kat.trail_encounters(**common)
        spread = kat.trail_encounters(**common, ejection_r_max=args.r_max, ejection_points=args.points,
                                      directions=directions, max_ejection_speed=args.max_speed)
        elapsed = time.time() - t0
        for year, obs in observed.items():
            c = november(central, year)
            s = november(spread, year)
            if not s.any():
                print(f"{trail} trail {year}: no encounter of the spread within max_distance")
                continue
            # The group of the greatest total weight: the year's maximum.
            keys = spread["weighted_time"][s]
            w = spread["weight"][s]
            best = max(set(keys.tolist()), key=lambda k: w[keys == k].sum())
            g = s & (spread["weighted_time"] == best)
            times = spread["time"][g]
            line = f"{trail} trail {year}: weighted {str(best)[11:19]} ({g.sum()} encounters, " \
                   f"{str(times.min())[11:19]}-{str(times.max())[11:19]}, rE-rD " \
                   f"{spread['re_rd'][g].min():+.5f}..{spread['re_rd'][g].max():+.5f}, speeds " \
                   f"{np.abs(spread['ejection_speed'][g]).min():.1f}-{np.abs(spread['ejection_speed'][g]).max():.1f} m/s)"
            if c.any():
                line += f"; central {str(central['time'][c][0])[11:19]}"
            print(line)
            for o in obs:
                text = f"    against {o}: weighted {minutes(best, o):+.1f} min"
                if c.any():
                    text += f", central {minutes(central['time'][c][0], o):+.1f} min"
                print(text)
        print(f"    ({elapsed:.0f} s)", flush=True)


if __name__ == "__main__":
    main()
