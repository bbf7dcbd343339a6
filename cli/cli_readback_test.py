#!/usr/bin/env python3
"""The files velmora-cli writes for other programs, read back by independent readers.

A generated track is converted; two named stations (a stations file) and one station of the
options are searched; the CSV table is read by Python's csv module, the JSON document by its
json module and the iCalendar file by the icalendar package (python3-icalendar). Every field of
every pass is checked against the pass list and the conv.dat line the pass names.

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

COLUMNS = ["station", "pass", "time_utc", "distance_km", "latitude", "longitude", "line"]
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


def stretch(points, index, station):
    """The first and last conv.dat points (0-based) around `index` within the distance."""
    lat, lon, max_km = station
    inside = lambda i: angle_degrees(points[i].lon, points[i].lat, lon, lat) < max_km / KM_PER_DEGREE
    near = lambda i, j: abs((points[i].time - points[j].time).total_seconds()) < NEIGHBOUR_GAP_SECONDS
    first = last = index
    while first > 0 and near(first - 1, first) and inside(first - 1):
        first -= 1
    while last + 1 < len(points) and near(last + 1, last) and inside(last + 1):
        last += 1
    return points[first], points[last]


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
    """Checks one pass's fields, given as texts, and gives its conv.dat point."""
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
    return point


def check_csv(data, blocks, points, stations):
    check(data.startswith(",".join(COLUMNS).encode() + b"\r\n"), "CSV header row")
    check(data.endswith(b"\r\n") and b"\n" not in data.replace(b"\r\n", b""),
          "CSV rows end with CR LF")
    rows = list(csv.DictReader(io.StringIO(data.decode("utf-8"), newline="")))
    for row in rows:
        check(list(row.keys()) == COLUMNS, f"CSV columns {list(row.keys())}")
        check_pass(row, blocks, points, stations)
    check(len(rows) == sum(len(lines) for lines in blocks.values()), "CSV: one row per pass")
    return rows


def check_json(data, rows):
    document = json.loads(data.decode("utf-8"))
    check(isinstance(document, list) and len(document) == len(rows), "JSON: one object per pass")
    for entry, row in zip(document, rows):
        check(list(entry.keys()) == COLUMNS, f"JSON members {list(entry.keys())}")
        check(isinstance(entry["station"], str) and entry["station"] == row["station"], "JSON station")
        check(isinstance(entry["time_utc"], str) and entry["time_utc"] == row["time_utc"], "JSON time")
        for key in ("pass", "line"):
            check(type(entry[key]) is int and entry[key] == int(row[key]), f"JSON {key}")
        for key in ("distance_km", "latitude", "longitude"):
            check(isinstance(entry[key], float) and entry[key] == float(row[key]),
                  f"JSON {key} {entry[key]} for {row[key]}")


def check_ics(data, rows, points, stations, uid_keys):
    lines = data.split(b"\r\n")
    check(lines[-1] == b"" and all(b"\n" not in line and b"\r" not in line for line in lines),
          "iCalendar lines end with CR LF")
    check(all(len(line) <= LONGEST_ICS_LINE for line in lines), "iCalendar lines are folded")
    calendar = icalendar.Calendar.from_ical(data)
    check(str(calendar["VERSION"]) == "2.0" and "PRODID" in calendar, "VCALENDAR properties")
    events = [c for c in calendar.walk() if c.name == "VEVENT"]
    check(len(events) == len(rows), f"{len(events)} events for {len(rows)} passes")
    for event, row in zip(events, rows):
        point = points[int(row["line"]) - 1]
        name = row["station"]
        check(str(event["UID"]) == f"{row['time_utc']}/{uid_keys[name]}@velmora",
              f"UID {event['UID']}")
        start, end = event.decoded("DTSTART"), event.decoded("DTEND")
        check(start.tzinfo is not None and start.utcoffset() == datetime.timedelta(0) and
              end.utcoffset() == datetime.timedelta(0), "event times in UTC")
        check(event.decoded("DTSTAMP").utcoffset() == datetime.timedelta(0), "DTSTAMP in UTC")
        first, last = stretch(points, int(row["line"]) - 1, stations[name])
        expected_start = first.time.replace(microsecond=0)
        expected_end = max(last.time.replace(microsecond=0) +
                           datetime.timedelta(seconds=1 if last.time.microsecond else 0),
                           expected_start + datetime.timedelta(seconds=1))
        check(start == expected_start and end == expected_end,
              f"{name} pass {row['pass']}: {start}..{end}, expected {expected_start}..{expected_end}")
        check(start <= point.time <= end, "the closest approach lies within the event")
        summary, description = str(event["SUMMARY"]), str(event["DESCRIPTION"])
        check(f"r={row['distance_km']} км" in summary and summary.startswith(name),
              f"SUMMARY {summary!r}")
        check(point.list_start() in description and row["time_utc"] in description,
              f"DESCRIPTION {description!r}")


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
                 "Tomsk": near(9000, -0.3, 0.6) + (250,)}
        with open(os.path.join(folder, "stations.csv"), "w", encoding="utf-8", newline="") as out:
            writer = csv.writer(out, lineterminator="\r\n")
            writer.writerow(["name", "latitude", "longitude", "max_dist_km"])
            for name, (lat, lon, km) in named.items():
                writer.writerow([name, lat, lon, km])
        single_lat, single_lon = near(3000, 0.2, -0.2)
        single = {"": (single_lat, single_lon, 350)}
        runs = [
            (["--stations", "stations.csv"], named,
             {name: name for name in named}),
            (["--lat", str(single_lat), "--lon", str(single_lon), "--max-dist", "350"], single,
             {"": f"{single_lat:.4f}_{single_lon:.4f}"}),
        ]
        for options, stations, uid_keys in runs:
            blocks = list_blocks(run(arguments.cli, folder, "passes", *options).decode("utf-8"),
                                 "--stations" in options)
            check(sum(len(lines) for lines in blocks.values()) > 0, f"{options}: passes found")
            rows = check_csv(run(arguments.cli, folder, "passes", "--format", "csv", *options),
                             blocks, points, stations)
            check_json(run(arguments.cli, folder, "passes", "--format", "json", *options), rows)
            run(arguments.cli, folder, "passes", "--format", "ics", "--out", "passes.ics", *options)
            with open(os.path.join(folder, "passes.ics"), "rb") as ics:
                check_ics(ics.read(), rows, points, stations, uid_keys)
            print(f"{options[0]}: {len(rows)} passes read back")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except CheckFailed as failure:
        print(f"readback: {failure}", file=sys.stderr)
        sys.exit(1)
