#!/usr/bin/env python3
"""The files velmora-cli writes for other programs, read back by independent readers.

A generated track is converted; two named stations (a stations file) and one station of the
options are searched; the CSV table is read by Python's csv module, the JSON document by its
json module and the iCalendar file by the icalendar package (python3-icalendar). Every field of
every pass is checked against the pass list and the conv.dat line the pass names; the details
(direction, side, time in range, the sun, the third value) are worked out here again from
conv.dat, and the sun's elevation by the low-precision formulas for the Sun of the Astronomical
Almanac (section C, "Low precision formulas for the Sun": about 0.01 degree from 1950 to 2050)
with the approximate sidereal time of the U.S. Naval Observatory, to 0.05 degree.

Exits 0 when every check passes, 1 with the failed check on standard error otherwise.
"""

import argparse
import csv
import datetime
import io
import json
import math
import os
import subprocess
import sys
import tempfile

import icalendar

COLUMNS = ["station", "pass", "time_utc", "distance_km", "latitude", "longitude", "line",
           "direction", "side", "signed_distance_km", "range_start_utc", "range_end_utc",
           "range_s", "sun_elevation_deg", "sun_class", "value3", "satellite", "catalog_number",
           "elements_epoch_utc", "elements_age_days"]
# The columns of a track computed from orbital elements: empty (null in JSON) for a ground track.
ELEMENTS_COLUMNS = ["satellite", "catalog_number", "elements_epoch_utc", "elements_age_days"]
NUMBER_COLUMNS = ["distance_km", "latitude", "longitude", "signed_distance_km", "range_s",
                  "sun_elevation_deg", "value3"]
TEXT_COLUMNS = ["station", "time_utc", "direction", "side", "range_start_utc", "range_end_utc",
                "sun_class"]
# The sun's part of the day by its geometric elevation: the lowest elevation of each class.
SUN_CLASSES = [(-0.833, "day", "день"), (-6, "civil", "гражданские сумерки"),
               (-12, "nautical", "навигационные сумерки"),
               (-18, "astronomical", "астрономические сумерки"), (-90, "night", "ночь")]
SUN_TOLERANCE_DEG = 0.05
# The range's ends are written to the millisecond; here they are found again in another order
# of operations.
RANGE_TOLERANCE_S = 0.002
MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
EARTH_RADIUS_KM = 6378.155
KM_PER_DEGREE = 40075.12978291397 / 360
NEIGHBOUR_GAP_SECONDS = 11
LONGEST_ICS_LINE = 75
UTC = datetime.timezone.utc


class CheckFailed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise CheckFailed(message)


def run(cli, folder, *words):
    done = subprocess.run([cli, *words], cwd=folder, capture_output=True, check=False)
    check(done.returncode == 0, f"velmora-cli {' '.join(words)}: exit {done.returncode}, "
          f"{done.stderr.decode(errors='replace')}")
    check(done.stderr == b"", f"velmora-cli {' '.join(words)} wrote to standard error")
    return done.stdout


class ConvPoint:
    def __init__(self, text_line):
        fields = text_line.split()
        check(len(fields) == 9, f"conv.dat line {text_line!r}")
        self.fields = fields
        self.day, self.month, self.year, self.hour, self.minute = map(int, fields[:5])
        self.second = fields[5]
        self.lon_text, self.lat_text = fields[6], fields[7]
        self.lon, self.lat = float(fields[6]), float(fields[7])
        self.time = (datetime.datetime(self.year, self.month, self.day, self.hour, self.minute,
                                       tzinfo=UTC) + datetime.timedelta(seconds=float(self.second)))

    def iso(self):
        millis = round(float(self.second) * 1000)
        return (f"{self.year:04d}-{self.month:02d}-{self.day:02d}T{self.hour:02d}:"
                f"{self.minute:02d}:{millis // 1000:02d}.{millis % 1000:03d}Z")

    def list_start(self):
        return (f"{self.day:02d} {MONTHS[self.month - 1]}  UT {self.hour:02d}:{self.minute:02d}:"
                f"{float(self.second):06.3f}  r=")


def angle_degrees(lon1, lat1, lon2, lat2):
    p1, p2, dl = math.radians(lat1), math.radians(lat2), math.radians(lon1 - lon2)
    cos_angle = math.sin(p1) * math.sin(p2) + math.cos(p1) * math.cos(p2) * math.cos(dl)
    return math.degrees(math.acos(max(-1.0, min(1.0, cos_angle))))


def near(points, i, j):
    return abs((points[i].time - points[j].time).total_seconds()) < NEIGHBOUR_GAP_SECONDS


def stretch(points, index, station):
    """The first and last conv.dat points (0-based indices) around `index` within the distance."""
    lat, lon, max_km = station
    inside = lambda i: angle_degrees(points[i].lon, points[i].lat, lon, lat) < max_km / KM_PER_DEGREE
    first = last = index
    while first > 0 and near(points, first - 1, first) and inside(first - 1):
        first -= 1
    while last + 1 < len(points) and near(points, last + 1, last) and inside(last + 1):
        last += 1
    return first, last


def range_end(points, edge, beyond, station):
    """Where the distance reaches the maximum between the last point in range and the next one
    outward, linear in time; the last point itself where the track ends or breaks off there.
    Gives the instant and whether it is such a crossing."""
    if beyond < 0 or beyond >= len(points) or not near(points, edge, beyond):
        return points[edge].time, False
    lat, lon, max_km = station
    inside = angle_degrees(points[edge].lon, points[edge].lat, lon, lat)
    outside = angle_degrees(points[beyond].lon, points[beyond].lat, lon, lat)
    fraction = (max_km / KM_PER_DEGREE - inside) / (outside - inside)
    return points[edge].time + fraction * (points[beyond].time - points[edge].time), True


def sun_elevation(when, lat, lon):
    """The sun's elevation (degrees, no refraction) by the Astronomical Almanac's low-precision
    formulas for the Sun and the U.S. Naval Observatory's approximate sidereal time."""
    j2000 = datetime.datetime(2000, 1, 1, 12, tzinfo=UTC)
    n = (when - j2000).total_seconds() / 86400
    mean_longitude = 280.460 + 0.9856474 * n
    anomaly = math.radians(357.528 + 0.9856003 * n)
    ecliptic = math.radians(mean_longitude + 1.915 * math.sin(anomaly) +
                            0.020 * math.sin(2 * anomaly))
    obliquity = math.radians(23.439 - 0.0000004 * n)
    right_ascension = math.degrees(math.atan2(math.cos(obliquity) * math.sin(ecliptic),
                                              math.cos(ecliptic)))
    declination = math.asin(math.sin(obliquity) * math.sin(ecliptic))
    sidereal = (18.697374558 + 24.06570982441908 * n) * 15
    hour_angle = math.radians(sidereal + lon - right_ascension)
    phi = math.radians(lat)
    return math.degrees(math.asin(math.sin(phi) * math.sin(declination) + math.cos(phi) *
                                  math.cos(declination) * math.cos(hour_angle)))


def sun_classes(elevation):
    """The classes (name, Russian) an elevation known to SUN_TOLERANCE_DEG may fall in."""
    def of(e):
        return next((name, russian) for low, name, russian in SUN_CLASSES if e >= low)
    return {of(elevation - SUN_TOLERANCE_DEG), of(elevation + SUN_TOLERANCE_DEG)}


class Expected:
    """A pass's details worked out from conv.dat."""

    def __init__(self, points, index, station):
        lat, lon, _ = station
        point = points[index]
        here = point.lat
        before = points[index - 1].lat if index > 0 else here
        after = points[index + 1].lat if index + 1 < len(points) else here
        growing = after > before if after != before else after > here
        self.direction = "ascending" if growing else "descending"
        east = (point.lon - lon + 180) % 360 - 180
        self.side = "east" if east >= 0 or east == -180 else "west"
        first, last = stretch(points, index, station)
        self.start, self.start_crossing = range_end(points, first, first - 1, station)
        self.end, self.end_crossing = range_end(points, last, last + 1, station)
        self.seconds = (self.end - self.start).total_seconds()
        self.sun = sun_elevation(point.time, lat, lon)
        self.sun_classes = sun_classes(self.sun)
        self.value3 = point.fields[8]


def iso_time(text, what):
    check(len(text) == 24 and text[10] == "T" and text[-1] == "Z" and text[19] == ".",
          f"{what} {text!r} is not ISO 8601 with milliseconds")
    return datetime.datetime.strptime(text, "%Y-%m-%dT%H:%M:%S.%fZ").replace(tzinfo=UTC)


def close_in_time(a, b, tolerance=RANGE_TOLERANCE_S):
    return abs((a - b).total_seconds()) <= tolerance


def check_details(row, expected, what):
    """The detail columns of one pass, given as texts, against the pass worked out here."""
    check(row["direction"] == expected.direction, f"{what}: direction {row['direction']}")
    check(row["side"] == expected.side, f"{what}: side {row['side']}")
    sign = "-" if expected.side == "west" else ""
    check(row["signed_distance_km"] == sign + row["distance_km"],
          f"{what}: signed distance {row['signed_distance_km']} on the {expected.side}")
    start = iso_time(row["range_start_utc"], f"{what}: range start")
    end = iso_time(row["range_end_utc"], f"{what}: range end")
    check(close_in_time(start, expected.start) and close_in_time(end, expected.end),
          f"{what}: in range {start}..{end}, expected {expected.start}..{expected.end}")
    check(row["range_s"] == f"{float(row['range_s']):.1f}" and
          abs(float(row["range_s"]) - expected.seconds) <= 0.05 + RANGE_TOLERANCE_S,
          f"{what}: {row['range_s']} s in range, expected {expected.seconds:.3f}")
    sun = row["sun_elevation_deg"]
    check(sun == f"{float(sun):.2f}" and abs(float(sun) - expected.sun) <= SUN_TOLERANCE_DEG,
          f"{what}: sun at {sun} degrees, expected {expected.sun:.3f}")
    check(row["sun_class"] in {name for name, _ in expected.sun_classes},
          f"{what}: sun class {row['sun_class']} for {expected.sun:.3f} degrees")
    check(row["value3"] == expected.value3, f"{what}: value3 {row['value3']}, "
          f"conv.dat {expected.value3}")

def list_blocks(text, named):
    """The pass lines of each station, by name ("" for a single station)."""
    blocks = {}
    name = ""
    if not named:
        blocks[name] = []
    for line in text.split("\n")[:-1]:
        if named and line.startswith("# "):
            name = line[2:]
            blocks[name] = []
        else:
            blocks[name].append(line)
    return blocks


def check_pass(row, blocks, points, stations):
    """Checks one pass's fields, given as texts, and gives its details as worked out here."""
    name = row["station"]
    check(name in stations, f"unknown station {name!r}")
    number, line = int(row["pass"]), int(row["line"])
    check(1 <= number <= len(blocks[name]), f"{name}: pass {number} is not in the list")
    list_line = blocks[name][number - 1]
    check(1 <= line <= len(points), f"{name} pass {number}: line {line} beyond conv.dat")
    point = points[line - 1]
    check(list_line.startswith(point.list_start()),
          f"{name} pass {number}: list line {list_line!r} is not conv.dat line {line}")
    check(row["time_utc"] == point.iso(), f"{name} pass {number}: time {row['time_utc']}")
    check(row["distance_km"] == list_line.split("r=")[1],
          f"{name} pass {number}: distance {row['distance_km']} for {list_line!r}")
    check(row["latitude"] == point.lat_text and row["longitude"] == point.lon_text,
          f"{name} pass {number}: {row['latitude']},{row['longitude']} for conv.dat "
          f"{point.lat_text},{point.lon_text}")
    lat, lon, max_km = stations[name]
    km = angle_degrees(point.lon, point.lat, lon, lat) * math.pi * EARTH_RADIUS_KM / 180
    check(abs(km - float(row["distance_km"])) < 0.01 and km < max_km,
          f"{name} pass {number}: {km} km from the station")
    expected = Expected(points, line - 1, stations[name])
    check_details(row, expected, f"{name} pass {number}")
    return expected


def check_csv(data, blocks, points, stations):
    check(data.startswith(",".join(COLUMNS).encode() + b"\r\n"), "CSV header row")
    check(data.endswith(b"\r\n") and b"\n" not in data.replace(b"\r\n", b""),
          "CSV rows end with CR LF")
    rows = list(csv.DictReader(io.StringIO(data.decode("utf-8"), newline="")))
    details = []
    for row in rows:
        check(list(row.keys()) == COLUMNS, f"CSV columns {list(row.keys())}")
        check(all(row[key] == "" for key in ELEMENTS_COLUMNS), "CSV: no elements for a track")
        details.append(check_pass(row, blocks, points, stations))
    check(len(rows) == sum(len(lines) for lines in blocks.values()), "CSV: one row per pass")
    return rows, details


def check_json(data, rows):
    document = json.loads(data.decode("utf-8"))
    check(isinstance(document, list) and len(document) == len(rows), "JSON: one object per pass")
    for entry, row in zip(document, rows):
        check(list(entry.keys()) == COLUMNS, f"JSON members {list(entry.keys())}")
        for key in TEXT_COLUMNS:
            check(isinstance(entry[key], str) and entry[key] == row[key], f"JSON {key}")
        check(all(entry[key] is None for key in ELEMENTS_COLUMNS), "JSON: no elements")
        for key in ("pass", "line"):
            check(type(entry[key]) is int and entry[key] == int(row[key]), f"JSON {key}")
        for key in NUMBER_COLUMNS:
            check(isinstance(entry[key], float) and entry[key] == float(row[key]),
                  f"JSON {key} {entry[key]} for {row[key]}")


def whole_seconds(instant, up):
    """The instants an event's start (down) or end (up) may be rounded to, for an instant known
    to RANGE_TOLERANCE_S."""
    def rounded(t):
        whole = t.replace(microsecond=0)
        return whole + datetime.timedelta(seconds=1) if up and t != whole else whole
    step = datetime.timedelta(seconds=RANGE_TOLERANCE_S)
    return {rounded(instant - step), rounded(instant + step)}


def description_fields(description):
    """The "label: value" lines of an event's description."""
    return dict(line.split(": ", 1) for line in description.split("\n") if ": " in line)


def check_ics_details(summary, description, row, point, expected, what):
    check(any(summary.endswith(", " + russian) for _, russian in expected.sun_classes),
          f"{what}: SUMMARY {summary!r} does not end with the sun's class")
    fields = description_fields(description)
    side = "к востоку от станции" if expected.side == "east" else "к западу от станции"
    signed = row["distance_km"] if expected.side == "west" else "+" + row["distance_km"]
    direction = ("восходящее (на север)" if expected.direction == "ascending"
                 else "нисходящее (на юг)")
    sun = fields.get("Солнце", "")
    wanted = {
        "Дата": f"{point.day:02d}.{point.month:02d}.{point.year}",
        "Время UT": point.iso()[11:23],
        "Расстояние": row["distance_km"] + " км",
        "Сторона": f"{side} ({'-' if expected.side == 'west' else ''}{signed} км)",
        "Направление": direction,
        "Третье значение": expected.value3,
    }
    for label, value in wanted.items():
        check(fields.get(label) == value, f"{what}: DESCRIPTION {label} {fields.get(label)!r}, "
              f"expected {value!r}")
    for label, instant, crossing in (("Вход в зону", expected.start, expected.start_crossing),
                                     ("Выход из зоны", expected.end, expected.end_crossing)):
        text = fields.get(label, "")
        end_mark = " UT" if crossing else " UT (трек прерывается)"
        clock = datetime.datetime.strptime(text[:12], "%H:%M:%S.%f").time() if text else None
        at = datetime.datetime.combine(instant.date(), clock, tzinfo=UTC) if clock else None
        check(text.endswith(end_mark) and len(text) == 12 + len(end_mark) and
              at is not None and close_in_time(at, instant),
              f"{what}: DESCRIPTION {label} {text!r}, expected {instant} ({crossing})")
    seconds = fields.get("Время в зоне", "")
    check(seconds.endswith(" с") and
          abs(float(seconds[:-2]) - expected.seconds) <= 0.05 + RANGE_TOLERANCE_S,
          f"{what}: DESCRIPTION time in range {seconds!r}, expected {expected.seconds:.3f}")
    check(sun.endswith(")") and "° (" in sun and
          abs(float(sun.split("°")[0]) - expected.sun) <= SUN_TOLERANCE_DEG and
          sun.split("° (")[1][:-1] in {russian for _, russian in expected.sun_classes},
          f"{what}: DESCRIPTION sun {sun!r}, expected {expected.sun:.3f} degrees")


def check_ics(data, rows, details, points, stations, uid_keys):
    lines = data.split(b"\r\n")
    check(lines[-1] == b"" and all(b"\n" not in line and b"\r" not in line for line in lines),
          "iCalendar lines end with CR LF")
    check(all(len(line) <= LONGEST_ICS_LINE for line in lines), "iCalendar lines are folded")
    calendar = icalendar.Calendar.from_ical(data)
    check(str(calendar["VERSION"]) == "2.0" and "PRODID" in calendar, "VCALENDAR properties")
    events = [c for c in calendar.walk() if c.name == "VEVENT"]
    check(len(events) == len(rows), f"{len(events)} events for {len(rows)} passes")
    for event, row, expected in zip(events, rows, details):
        point = points[int(row["line"]) - 1]
        name = row["station"]
        check(str(event["UID"]) == f"{row['time_utc']}{uid_keys[name]}@velmora",
              f"UID {event['UID']}")
        start, end = event.decoded("DTSTART"), event.decoded("DTEND")
        check(start.tzinfo is not None and start.utcoffset() == datetime.timedelta(0) and
              end.utcoffset() == datetime.timedelta(0), "event times in UTC")
        check(event.decoded("DTSTAMP").utcoffset() == datetime.timedelta(0), "DTSTAMP in UTC")
        # The event runs over the time in range, in whole seconds and at least one second.
        starts = whole_seconds(expected.start, up=False)
        ends = {max(e, s + datetime.timedelta(seconds=1))
                for e in whole_seconds(expected.end, up=True) for s in starts}
        check(start in starts and end in ends and end >= start + datetime.timedelta(seconds=1),
              f"{name} pass {row['pass']}: {start}..{end}, expected {expected.start}.."
              f"{expected.end} rounded out")
        check(start <= point.time <= end, "the closest approach lies within the event")
        summary, description = str(event["SUMMARY"]), str(event["DESCRIPTION"])
        check(f"r={row['distance_km']} км" in summary and summary.startswith(name),
              f"SUMMARY {summary!r}")
        check(point.list_start() in description and row["time_utc"] in description,
              f"DESCRIPTION {description!r}")
        check_ics_details(summary, description, row, point, expected,
                          f"{name} pass {row['pass']}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--trackgen", required=True)
    arguments = parser.parse_args()
    arguments.cli = os.path.abspath(arguments.cli)
    with tempfile.TemporaryDirectory(prefix="velmora-readback-") as folder:
        subprocess.run([arguments.trackgen, "--days", "3", "--out",
                        os.path.join(folder, "track.txt")], check=True, capture_output=True)
        run(arguments.cli, folder, "convert", "track.txt")
        with open(os.path.join(folder, "conv.dat"), "rb") as conv:
            points = [ConvPoint(line.decode()) for line in conv.read().split(b"\r\n")[:-1]]
        near = lambda i, dlat, dlon: (round(points[i].lat + dlat, 2), round(points[i].lon + dlon, 2))
        named = {"Обнинск, \"ИЭМ\"": near(20000, 0.4, 0.3) + (300,),
                 "Tomsk": near(9000, -0.3, 0.6) + (250,),
                 # Its pass is still in range where the track ends.
                 "End of track": near(len(points) - 3, 0.2, 0.2) + (300,)}
        with open(os.path.join(folder, "stations.csv"), "w", encoding="utf-8", newline="") as out:
            writer = csv.writer(out, lineterminator="\r\n")
            writer.writerow(["name", "latitude", "longitude", "max_dist_km"])
            for name, (lat, lon, km) in named.items():
                writer.writerow([name, lat, lon, km])
        single_lat, single_lon = near(3000, 0.2, -0.2)
        single = {"": (single_lat, single_lon, 330)}
        # After the time, "/" and the name of a named station, "_" and the coordinates of one
        # without a name: the two forms never meet.
        runs = [
            (["--stations", "stations.csv"], named,
             {name: "/" + name for name in named}),
            (["--lat", str(single_lat), "--lon", str(single_lon), "--max-dist", "330"], single,
             {"": f"_{single_lat:.4f}_{single_lon:.4f}"}),
        ]
        for options, stations, uid_keys in runs:
            blocks = list_blocks(run(arguments.cli, folder, "passes", *options).decode("utf-8"),
                                 "--stations" in options)
            check(sum(len(lines) for lines in blocks.values()) > 0, f"{options}: passes found")
            rows, details = check_csv(
                run(arguments.cli, folder, "passes", "--format", "csv", *options),
                blocks, points, stations)
            check_json(run(arguments.cli, folder, "passes", "--format", "json", *options), rows)
            run(arguments.cli, folder, "passes", "--format", "ics", "--out", "passes.ics", *options)
            with open(os.path.join(folder, "passes.ics"), "rb") as ics:
                check_ics(ics.read(), rows, details, points, stations, uid_keys)
            print(f"{options[0]}: {len(rows)} passes read back")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except CheckFailed as failure:
        print(f"readback: {failure}", file=sys.stderr)
        sys.exit(1)
