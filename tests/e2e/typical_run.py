#!/usr/bin/env python3
"""A station's typical run of the velmora program, clicked through as a user does it.

The program runs in a virtual X server of its own (Xvfb), from a fresh program folder made by
installing it there (cmake --install), started as the installed desktop entry names it. The
folder also gets a generated source track of a few days and a settings file that puts the
station near the track. Real mouse clicks (xdotool) choose the track in the file list,
convert it, search the passes, choose the first pass and export it as KML; then the window is
closed as its close button does it (WM_DELETE_WINDOW). Each step is awaited on what it leaves
behind: the file it writes, and the program's window thread falling idle again, so that no click
lands while the buttons are disabled for a running job.

The files are then read back: conv.dat against the source records, the KML file (also through
GDAL's ogrinfo, an independent KML reader), log.dat and the rewritten tervane.ini. The installed
velmora-cli, given the same track and settings in a folder of its own, must write the window's
conv.dat, KML file and log.dat byte for byte.

Then two windows run in the same folder: the first exports a pass of 201 points, timed from the
release of the mouse button to the KML file in place (printed, never asserted); velmora-cli,
installed beside it, refuses to convert in the folder the window holds (exit 3, conv.dat as it
was); a second window started beside it must write nothing (log.dat, conv.dat and tervane.ini
stay as they are), and the first works on. Last, the program copied into a folder whose name is KOI8-R converts a
track of a KOI8-R name there and writes nothing anywhere else.

Needs Xvfb, xdotool and ogrinfo; --screenshot needs ImageMagick's import. Standard library only.
Exits 0 when every check passes, 1 with the failed check on standard error otherwise.
"""

import argparse
import contextlib
import ctypes
import math
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# The window as the program lays it out: client area and control places in pixels.
WINDOW_CAPTION_WORD = "Velmora"
CLIENT_SIZE = (565, 311)
FIRST_FILE_ENTRY = (160 + 60, 32 + 10)  # File1 at 160,32, entries about 16 to 20 px high
COMMAND1_CENTRE = (160 + 100, 120 + 16)
COMMAND2_CENTRE = (160 + 100, 160 + 16)
FIRST_PASS_LINE = (368 + 60, 32 + 10)  # List1 at 368,32
COMMAND3_CENTRE = (384 + 84, 264 + 12)

POINTS_PER_EXPORT = 21  # 20 seconds around the closest point at the default step of 1 second
EARTH_RADIUS_KM = 6378.155
CONV_COLUMN_WIDTH = 14
CONV_FIELD_COUNT = 9
MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]

# A source record: "DD Mon YYYY HH:MM:SS.sss" and latitude, longitude and a third number.
SOURCE_RECORD = re.compile(
    r"([ \d]?\d) ([A-Z][a-z]{2}) (\d{4}) (\d\d):(\d\d):(\d\d\.\d{3}) +(\S+) +(\S+) +(\S+)")

STEP_TIMEOUT_SECONDS = 60.0


class CheckFailed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise CheckFailed(message)


def wait_for(condition, what, timeout=STEP_TIMEOUT_SECONDS, program=None):
    """Polls `condition` until it gives a true value, which is returned."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if program is not None and program.poll() is not None:
            raise CheckFailed(f"the program ended (exit {program.returncode}) "
                              f"while waiting for {what}")
        if time.monotonic() > deadline:
            raise CheckFailed(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(0.05)


# --- the virtual X server -------------------------------------------------------------------

class XDisplay:
    """A connection to an X server through libX11, for what xdotool cannot do."""

    CLIENT_MESSAGE = 33

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    def __init__(self, name):
        self._x = ctypes.CDLL("libX11.so.6")
        self._x.XOpenDisplay.restype = ctypes.c_void_p
        self._x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self._x.XInternAtom.restype = ctypes.c_ulong
        self._x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self._x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                       ctypes.c_long, ctypes.c_void_p]
        self._x.XFlush.argtypes = [ctypes.c_void_p]
        self._x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self._display = self._x.XOpenDisplay(name.encode())
        if not self._display:
            raise CheckFailed(f"cannot connect to the X server {name}")

    def close_window(self, window):
        """Asks the window's owner to close it, as a window manager's close button does."""
        event = self.ClientMessage()
        event.type = self.CLIENT_MESSAGE
        event.window = window
        event.message_type = self._x.XInternAtom(self._display, b"WM_PROTOCOLS", 0)
        event.format = 32
        event.data[0] = self._x.XInternAtom(self._display, b"WM_DELETE_WINDOW", 0)
        event.data[1] = 0  # CurrentTime
        padded = (ctypes.c_long * 24)()
        ctypes.memmove(padded, ctypes.byref(event), ctypes.sizeof(event))
        self._x.XSendEvent(self._display, window, 0, 0, padded)
        self._x.XFlush(self._display)

    def release_button(self):
        """Lets the first mouse button go at once, through the XTEST extension: no helper
        program starts in between, so the time a job takes is not hidden by a process start."""
        xtest = ctypes.CDLL("libXtst.so.6")
        xtest.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                               ctypes.c_ulong]
        xtest.XTestFakeButtonEvent(self._display, 1, 0, 0)
        self._x.XFlush(self._display)

    def disconnect(self):
        if self._display:
            self._x.XCloseDisplay(self._display)
            self._display = None


def end_with_this_process():
    """Run in a child before it starts: the child is killed when this process ends, even when
    this process is killed itself (a ctest timeout) and its cleanup never runs."""
    set_parent_death_signal = 1  # PR_SET_PDEATHSIG
    ctypes.CDLL(None, use_errno=True).prctl(set_parent_death_signal, signal.SIGKILL)


@contextlib.contextmanager
def virtual_x_server():
    """Starts Xvfb on a free display and gives its name; the server is stopped however the run
    ends."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
        pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
        preexec_fn=end_with_this_process)
    os.close(write_end)
    try:
        announced = b""
        deadline = time.monotonic() + 30
        while not announced.endswith(b"\n"):
            remaining = deadline - time.monotonic()
            check(remaining > 0 and server.poll() is None, "Xvfb did not start")
            ready, _, _ = select.select([read_end], [], [], remaining)
            if ready:
                chunk = os.read(read_end, 16)
                check(chunk, "Xvfb did not announce its display")
                announced += chunk
        yield ":" + announced.decode().strip()
    finally:
        os.close(read_end)
        stop(server)


def stop(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


# --- driving the window ---------------------------------------------------------------------

def xdotool(display, *arguments):
    result = subprocess.run(["xdotool", *arguments], env={**os.environ, "DISPLAY": display},
                            capture_output=True, text=True, timeout=30)
    return result.stdout if result.returncode == 0 else None


def find_window(display, program, of_this_program=False):
    """The program's window and the origin of its client area. With `of_this_program`, only
    the windows of this process are looked at (another program's window may be showing)."""
    own = ["--all", "--pid", str(program.pid)] if of_this_program else []
    found = wait_for(lambda: xdotool(display, "search", "--onlyvisible", *own, "--name",
                                     WINDOW_CAPTION_WORD),
                     "the window to show", program=program)
    windows = found.split()
    check(len(windows) == 1, f"expected one visible window, found {windows}")
    window = windows[0]
    shell = xdotool(display, "getwindowgeometry", "--shell", window)
    check(shell is not None, "xdotool getwindowgeometry failed")
    geometry = dict(line.split("=", 1) for line in shell.split())
    size = (int(geometry["WIDTH"]), int(geometry["HEIGHT"]))
    check(size == CLIENT_SIZE, f"the window's client area is {size}, expected {CLIENT_SIZE}")
    return int(window), (int(geometry["X"]), int(geometry["Y"]))


def click(display, origin, place):
    x, y = origin[0] + place[0], origin[1] + place[1]
    check(xdotool(display, "mousemove", str(x), str(y), "click", "1") is not None,
          f"xdotool could not click at {x},{y}")


def window_thread_sample(pid):
    """State letter and CPU ticks of the program's main thread, the one that runs the window."""
    with open(f"/proc/{pid}/task/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return fields[0], int(fields[11]) + int(fields[12])


def wait_until_idle(program, what):
    """Waits until the window thread sleeps in its event loop: asleep at both ends of a third of
    a second and all but no processor time used in between. A job running on it (the buttons
    are disabled meanwhile) keeps it running."""
    def idle():
        state, ticks = window_thread_sample(program.pid)
        time.sleep(0.33)
        later_state, later_ticks = window_thread_sample(program.pid)
        return state == "S" and later_state == "S" and later_ticks - ticks <= 2
    wait_for(idle, what, program=program)


# --- the program folder ---------------------------------------------------------------------

class SourceRecord:
    def __init__(self, match):
        day, month, year, hour, minute, second, lat, lon, aux = match.groups()
        self.day, self.month, self.year = int(day), MONTHS.index(month) + 1, int(year)
        self.hour, self.minute, self.second = int(hour), int(minute), float(second)
        self.lat, self.lon, self.aux = lat, lon, aux  # texts as written in the source


def read_source_records(path):
    with open(path, "rb") as source:
        text = source.read().decode("ascii")
    check("\r" not in text, "the generated track holds a carriage return")
    records = [SourceRecord(m) for m in SOURCE_RECORD.finditer(text, 100)]
    check(len(records) > 2, "the generated track holds no records")
    check(text[100:].count(":") == 2 * len(records),
          "the generated track has a colon outside its time stamps")
    return records


def choose_station(records):
    """A station some 30 km from a track point a third of the way into the track, so that the
    track passes it; coordinates of two decimals, away from the poles and the 180th meridian."""
    for record in records[len(records) // 3:]:
        lat, lon = float(record.lat), float(record.lon)
        if 20 <= abs(lat) <= 70 and 10 <= abs(lon) <= 170:
            return round(lat + 0.2, 2), round(lon + 0.3, 2)
    raise CheckFailed("no track point fit to place the station near")


def decimal_comma(value):
    return f"{value:.2f}".replace(".", ",")


def number_text(value):
    """How the program writes a setting: a blank or a minus sign, then the digits without
    trailing zeros."""
    digits = f"{abs(value):.2f}".rstrip("0").rstrip(".")
    return ("-" if value < 0 else " ") + digits


def lines_with_crlf(path, what):
    with open(path, "rb") as file:
        data = file.read()
    check(data.endswith(b"\r\n"), f"{what} does not end with a carriage return and line feed")
    lines = data[:-2].split(b"\r\n")
    check(not any(b"\n" in line or b"\r" in line for line in lines),
          f"{what} has a line end other than a carriage return and line feed")
    return [line.decode("ascii") for line in lines]


def cut_to_decimals(text, decimals):
    point = text.index(".")
    return float(text[:point + 1 + decimals])


def desktop_exec_program(value):
    """The program that the Exec value of a desktop entry starts: the value's string escapes
    undone, then its first argument, unquoted."""
    text = re.sub(r"\\(.)", lambda m: {"s": " ", "n": "\n", "t": "\t", "r": "\r"}.get(
        m.group(1), m.group(1)), value)
    if not text.startswith('"'):
        return text.split(" ", 1)[0]
    program, escaped = "", False
    for character in text[1:]:
        if escaped:
            program, escaped = program + character, False
        elif character == "\\":
            escaped = True
        elif character == '"':
            return program.replace("%%", "%")
        else:
            program += character
    raise CheckFailed(f"unterminated quote in the desktop entry's Exec value {value!r}")


def installed_program(folder):
    """The program of the desktop entry that the install put in the folder, with its icon."""
    entry_path = os.path.join(folder, "share", "applications", "velmora.desktop")
    check(os.path.exists(entry_path), "the install wrote no desktop entry")
    with open(entry_path, encoding="utf-8") as entry:
        lines = entry.read().splitlines()
    check(lines[0] == "[Desktop Entry]", f"{entry_path} has no [Desktop Entry] group")
    keys = dict(line.split("=", 1) for line in lines[1:] if "=" in line)
    program = desktop_exec_program(keys.get("Exec", ""))
    check(program == os.path.join(folder, "velmora") and os.access(program, os.X_OK),
          f"the desktop entry starts {program!r}, not the program installed in {folder}")
    check(os.path.isfile(keys.get("Icon", "")),
          f"the desktop entry's icon {keys.get('Icon')} is missing")
    return program


# --- checks of the files --------------------------------------------------------------------

def check_conv_dat(folder, records):
    lines = lines_with_crlf(os.path.join(folder, "conv.dat"), "conv.dat")
    check(len(lines) == len(records),
          f"conv.dat has {len(lines)} lines for {len(records)} source records")
    points = []
    for number, (line, record) in enumerate(zip(lines, records), start=1):
        # Each field starts a zone of 14 columns and leaves at least one blank before the next;
        # the last one ends the line.
        fields = []
        for k in range(CONV_FIELD_COUNT):
            last = k == CONV_FIELD_COUNT - 1
            start = k * CONV_COLUMN_WIDTH
            zone = line[start:] if last else line[start:start + CONV_COLUMN_WIDTH]
            field = zone.rstrip(" ")
            check(field and " " not in field and (last or len(field) < len(zone)),
                  f"conv.dat line {number} is not in 14-column zones: {line!r}")
            fields.append(field)
        expected = [record.day, record.month, record.year, record.hour, record.minute]
        check([int(f) for f in fields[:5]] == expected and fields[5] == f"{record.second:.3f}",
              f"conv.dat line {number} {line!r}: date and time differ from the source record")
        check(float(fields[6]) == cut_to_decimals(record.lon, 4) and
              float(fields[7]) == cut_to_decimals(record.lat, 4) and
              float(fields[8]) == cut_to_decimals(record.aux, 3) and
              all(len(f.split(".")[1]) == d for f, d in zip(fields[6:], (4, 4, 3))),
              f"conv.dat line {number} {line!r}: coordinates differ from the source record "
              f"(lat {record.lat}, lon {record.lon}, aux {record.aux})")
        points.append(fields)
    return points


def great_circle_km(lon1, lat1, lon2, lat2):
    p1, p2, dl = math.radians(lat1), math.radians(lat2), math.radians(lon1 - lon2)
    c = math.sin(p1) * math.sin(p2) + math.cos(p1) * math.cos(p2) * math.cos(dl)
    return math.acos(max(-1.0, min(1.0, c))) * EARTH_RADIUS_KM


def check_kml(folder, conv_points, station, max_dist_km):
    names = [n for n in os.listdir(folder) if n.endswith(".kml")]
    check(len(names) == 1, f"expected one KML file in the program folder, found {names}")
    name = names[0]
    match = re.fullmatch(r"(\d\d)_(\d\d)_(\d\d)_(\d\d)_(\d\d)\.kml", name)
    check(match, f"the KML file's name {name} is not day_month_hour_minute_second.kml")
    day, month, hour, minute, second = (int(g) for g in match.groups())
    path = os.path.join(folder, name)

    lines = lines_with_crlf(path, name)
    check(lines[0] == '<?xml version="1.0" encoding="UTF-8"?>' and lines[-1] == "</kml>",
          f"{name} is not a KML document: {lines[0]!r} ... {lines[-1]!r}")
    check(lines.count("<Placemark>") == POINTS_PER_EXPORT,
          f"{name} has {lines.count('<Placemark>')} placemarks, expected {POINTS_PER_EXPORT}")
    labels = [line[6:-7] for line in lines if line.startswith("<name>") and "Lidar" not in line]
    coordinates = [tuple(float(v) for v in line[13:-14].split(",")[:2])
                   for line in lines if line.startswith("<coordinates>")]
    check(len(labels) == POINTS_PER_EXPORT and len(coordinates) == POINTS_PER_EXPORT,
          f"{name}: {len(labels)} point names and {len(coordinates)} coordinates")

    # The points lie a second apart over the 20 seconds around the closest track point, which
    # names the file and stands in the middle.
    closest = f"{day:02d} {MONTHS[month - 1]} {hour:02d}:{minute:02d}:{second:02d}.000"
    check(labels[POINTS_PER_EXPORT // 2] == closest,
          f"{name}: the middle point is {labels[POINTS_PER_EXPORT // 2]!r}, expected {closest!r}")
    seconds = [int(l[7:9]) * 3600 + int(l[10:12]) * 60 + float(l[13:]) for l in labels]
    steps = {round((b - a) % 86400, 3) for a, b in zip(seconds, seconds[1:])}
    check(steps == {1.0}, f"{name}: the points are not a second apart: {labels}")

    # The middle point is the track point itself, and it is within the distance searched.
    track = [p for p in conv_points if (int(p[0]), int(p[1]), int(p[3]), int(p[4])) ==
             (day, month, hour, minute) and round(float(p[5])) == second]
    check(track, f"{name}: no track point at the time of the closest point")
    track_lon, track_lat = float(track[0][6]), float(track[0][7])
    mid_lon, mid_lat = coordinates[POINTS_PER_EXPORT // 2]
    check(abs(mid_lat - track_lat) < 1e-3 and abs((mid_lon - track_lon + 180) % 360 - 180) < 1e-3,
          f"{name}: the middle point {mid_lon},{mid_lat} is not the track point "
          f"{track_lon},{track_lat}")
    nearest = min(great_circle_km(lon, lat, station[1], station[0]) for lon, lat in coordinates)
    check(nearest < max_dist_km,
          f"{name}: the nearest point is {nearest:.1f} km from the station, "
          f"beyond {max_dist_km} km")

    # GDAL reads the file back as 21 point features with the same names.
    listing = subprocess.run(["ogrinfo", "-ro", "-al", path], capture_output=True, text=True,
                             timeout=60)
    check(listing.returncode == 0, f"ogrinfo could not read {name}: {listing.stderr}")
    check(f"Feature Count: {POINTS_PER_EXPORT}" in listing.stdout and
          listing.stdout.count("OGRFeature(") == POINTS_PER_EXPORT,
          f"ogrinfo does not list {POINTS_PER_EXPORT} features in {name}:\n{listing.stdout}")
    read_points = [(float(lon), float(lat)) for lon, lat in
                   re.findall(r"POINT (?:Z )?\(([-\d.]+) ([-\d.]+)", listing.stdout)]
    check(read_points == coordinates,
          f"ogrinfo reads the points of {name} as {read_points}, written {coordinates}")
    read_names = re.findall(r"^\s*Name \(String\) = (.*)$", listing.stdout, re.MULTILINE)
    check(read_names[-POINTS_PER_EXPORT:] == labels,
          f"ogrinfo reads the point names of {name} as {read_names}")
    return labels


def check_log(folder, labels):
    lines = lines_with_crlf(os.path.join(folder, "log.dat"), "log.dat")
    check(len(lines) == len(labels), f"log.dat has {len(lines)} lines, expected {len(labels)}")
    check([line[:19] for line in lines] == labels,
          f"the log lines are not labelled as the KML points: {lines}")


def read_settings(path):
    with open(path, "rb") as file:
        return file.read().decode("ascii")


def check_settings(text, expected):
    lines = [line.rstrip("\r") for line in text.split("\n") if line.strip()]
    check(lines and lines[0] == "[Par]", f"tervane.ini does not open with section Par: {text!r}")
    values = dict(line.split("=", 1) for line in lines[1:])
    check(values == expected, f"tervane.ini holds {values}, expected {expected}")


# --- the run --------------------------------------------------------------------------------

def run(arguments, root):
    folder = os.path.join(root, "station folder")  # a blank in the path, as folders may have
    os.mkdir(folder)
    # The station's program folder is made as a station makes it: by installing the program.
    subprocess.run([arguments.cmake, "--install", arguments.build, "--prefix", folder],
                   check=True, stdout=subprocess.DEVNULL, timeout=120)
    program_path = installed_program(folder)

    start = time.monotonic()
    source = os.path.join(folder, "track.txt")
    subprocess.run([arguments.trackgen, "--days", str(arguments.days), "--start", "2012-06-15",
                    "--seed", "7", "--out", source], check=True, stdout=subprocess.DEVNULL,
                   timeout=120)
    records = read_source_records(source)
    lat, lon = choose_station(records)
    # Settings as a user edits them by hand: the coordinates only, with decimal commas.
    settings_path = os.path.join(folder, "tervane.ini")
    # With --max-dist the distance is given too; otherwise the program starts with its default.
    settings_text = (f"[Par]\r\nLatitude={decimal_comma(lat)}\r\n"
                     f"Longitude={decimal_comma(lon)}\r\n")
    if arguments.max_dist is not None:
        settings_text += f"MaxDist={arguments.max_dist}\r\n"
    with open(settings_path, "wb") as settings:
        settings.write(settings_text.encode("ascii"))
    written_settings = read_settings(settings_path)

    with virtual_x_server() as display:
        env = window_env(display)
        if arguments.locale:
            # The window's language follows the locale, as every program of the desktop does.
            env.pop("LANGUAGE", None)
            env.update(LC_ALL=arguments.locale)
        # Started from another folder: the program must find its files beside itself.
        program = start_program(program_path, root, env, "program")
        try:
            window, origin = find_window(display, program)
            wait_until_idle(program, "the window to load")
            log_path = os.path.join(folder, "log.dat")
            check(os.path.exists(log_path) and os.path.getsize(log_path) == 0,
                  "log.dat is not there, empty, after start")

            click(display, origin, FIRST_FILE_ENTRY)
            click(display, origin, COMMAND1_CENTRE)
            conv_path = os.path.join(folder, "conv.dat")
            wait_for(lambda: os.path.exists(conv_path), "conv.dat", program=program)
            wait_until_idle(program, "the conversion to end")

            click(display, origin, COMMAND2_CENTRE)
            wait_until_idle(program, "the pass search to end")

            click(display, origin, FIRST_PASS_LINE)
            click(display, origin, COMMAND3_CENTRE)
            wait_for(lambda: any(n.endswith(".kml") for n in os.listdir(folder)), "the KML file",
                     program=program)
            wait_until_idle(program, "the export to end")

            if arguments.screenshot:
                subprocess.run(["import", "-window", str(window), arguments.screenshot],
                               check=True, env={**os.environ, "DISPLAY": display}, timeout=60)

            x = XDisplay(display)
            x.close_window(window)
            x.disconnect()
            wait_for(lambda: read_settings(settings_path) != written_settings,
                     "tervane.ini to be rewritten at close", program=None)
            try:
                program.wait(timeout=STEP_TIMEOUT_SECONDS)
            except subprocess.TimeoutExpired:
                raise CheckFailed("the program did not end after its window was closed")
            check(program.returncode == 0, f"the program ended with exit {program.returncode}")
        finally:
            stop(program)
    elapsed = time.monotonic() - start

    conv_points = check_conv_dat(folder, records)
    max_dist = 100 if arguments.max_dist is None else arguments.max_dist
    labels = check_kml(folder, conv_points, (lat, lon), max_dist)
    check_log(folder, labels)
    check_settings(read_settings(settings_path),
                   {"Latitude": number_text(lat), "Longitude": number_text(lon),
                    "MaxDist": f" {max_dist}", "StepInt": " 1"})
    print(f"typical run: {len(records)} records, station {lat} {lon}, "
          f"pass {labels[POINTS_PER_EXPORT // 2]}, {elapsed:.1f} s")
    cli_same_as_window(root, folder, settings_text, max_dist)
    two_windows_run(program_path, root, folder)
    koi8_folder_run(program_path, root, source)


# --- two windows in one folder, and the export as the user sees it -------------------------

EXPORT_STEP_SECONDS = "0,1"  # 201 points over the 20 seconds of a pass
POINTS_PER_TIMED_EXPORT = 201
SECOND_WINDOW_X = 600  # beside the first window, which sits at the screen's left edge


def file_state(path):
    """What tells a file's version apart: its inode, size and modification time; None if none."""
    try:
        status = os.stat(path)
    except FileNotFoundError:
        return None
    return status.st_ino, status.st_size, status.st_mtime_ns


def window_env(display):
    """The environment of a window on the virtual X server: Qt's own settings of this run left
    out, so that the window takes the X server rather than the offscreen platform."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("QT_")}
    env.update(DISPLAY=display, QT_QPA_PLATFORM="xcb")
    return env


def start_program(program_path, root, env, name):
    """Starts the program from `root`, its output kept in <name>-output.txt there."""
    with open(os.path.join(root, f"{name}-output.txt"), "wb") as output:
        return subprocess.Popen([program_path], cwd=root, env=env, stdout=output,
                                stderr=subprocess.STDOUT, preexec_fn=end_with_this_process)


def close_and_wait(display, window, program, what):
    x = XDisplay(display)
    x.close_window(window)
    x.disconnect()
    try:
        program.wait(timeout=STEP_TIMEOUT_SECONDS)
    except subprocess.TimeoutExpired:
        raise CheckFailed(f"{what} did not end after its window was closed")


def timed_export(display, origin, program, folder):
    """Clicks KML and gives the milliseconds from the release of the mouse button until the KML
    file is in place, as the user waits for it."""
    for name in os.listdir(folder):
        if name.endswith(".kml"):
            os.remove(os.path.join(folder, name))
    x, y = origin[0] + COMMAND3_CENTRE[0], origin[1] + COMMAND3_CENTRE[1]
    # A button acts when the mouse button goes up over it: pressed first, let go on the clock.
    check(xdotool(display, "mousemove", str(x), str(y), "mousedown", "1") is not None,
          "xdotool could not press the mouse button on KML")
    x_display = XDisplay(display)
    start = time.perf_counter()
    x_display.release_button()
    deadline = start + STEP_TIMEOUT_SECONDS
    while not any(n.endswith(".kml") for n in os.listdir(folder)):
        check(time.perf_counter() < deadline and program.poll() is None,
              "the timed export wrote no KML file")
        time.sleep(0.0005)
    elapsed_ms = (time.perf_counter() - start) * 1000
    x_display.disconnect()
    wait_until_idle(program, "the timed export to end")
    name = next(n for n in os.listdir(folder) if n.endswith(".kml"))
    lines = lines_with_crlf(os.path.join(folder, name), name)
    check(lines.count("<Placemark>") == POINTS_PER_TIMED_EXPORT,
          f"the timed export wrote {lines.count('<Placemark>')} placemarks, "
          f"expected {POINTS_PER_TIMED_EXPORT}")
    return elapsed_ms


FOLDER_IN_USE_EXIT = 3
FOLDER_IN_USE_MESSAGE = "занята другой программой Velmora"


def cli_same_as_window(root, window_folder, settings_text, max_dist):
    """The installed velmora-cli, given the same track and the settings the window started with,
    writes the window's conv.dat, KML file and log.dat byte for byte."""
    cli = os.path.join(window_folder, "velmora-cli")
    folder = os.path.join(root, "command line folder")
    os.mkdir(folder)
    shutil.copy(os.path.join(window_folder, "track.txt"), folder)
    with open(os.path.join(folder, "tervane.ini"), "wb") as settings:
        settings.write(settings_text.encode("ascii"))
    for command in (["convert", "track.txt"],
                    ["kml", "1", "--max-dist", str(max_dist), "--step", "1"]):
        done = subprocess.run([cli, "--quiet", *command], cwd=folder, capture_output=True,
                              timeout=STEP_TIMEOUT_SECONDS)
        check(done.returncode == 0, f"velmora-cli {command[0]}: exit {done.returncode}, "
              f"{done.stderr.decode('utf-8', errors='replace')!r}")
    kml_files = sorted(n for n in os.listdir(window_folder) if n.endswith(".kml"))
    check(kml_files == sorted(n for n in os.listdir(folder) if n.endswith(".kml")),
          f"velmora-cli wrote other KML files than the window's {kml_files}")
    for name in ["conv.dat", "log.dat", *kml_files]:
        with open(os.path.join(window_folder, name), "rb") as by_window, \
                open(os.path.join(folder, name), "rb") as by_cli:
            check(by_window.read() == by_cli.read(),
                  f"velmora-cli's {name} differs from the window's")
    print(f"velmora-cli wrote the window's conv.dat, log.dat and {', '.join(kml_files)}")


def cli_refused_beside_window(folder, conv_path):
    """velmora-cli and the window share the folder lock: while a window holds the folder, the
    installed velmora-cli's conversion there refuses with its message and exit 3, and conv.dat
    stays as it was."""
    cli = os.path.join(folder, "velmora-cli")
    check(os.access(cli, os.X_OK), f"the install put no velmora-cli in {folder}")
    before = file_state(conv_path)
    done = subprocess.run([cli, "convert", "track.txt"], cwd=folder, capture_output=True,
                          timeout=STEP_TIMEOUT_SECONDS)
    error = done.stderr.decode("utf-8", errors="replace")
    check(done.returncode == FOLDER_IN_USE_EXIT and FOLDER_IN_USE_MESSAGE in error and
          done.stdout == b"",
          f"velmora-cli convert beside the window: exit {done.returncode}, {error!r}")
    check(file_state(conv_path) == before, "velmora-cli rewrote conv.dat beside the window")


def two_windows_run(program_path, root, folder):
    """A second window started in the folder of a running one writes nothing: it neither empties
    log.dat nor converts nor saves tervane.ini, while the first keeps working. The first window's
    export of 201 points is timed on the way."""
    settings_path = os.path.join(folder, "tervane.ini")
    settings = read_settings(settings_path).replace("StepInt= 1", f"StepInt={EXPORT_STEP_SECONDS}")
    with open(settings_path, "wb") as file:
        file.write(settings.encode("ascii"))
    log_path = os.path.join(folder, "log.dat")
    conv_path = os.path.join(folder, "conv.dat")
    with virtual_x_server() as display:
        env = window_env(display)
        first = start_program(program_path, root, env, "first")
        second = None
        try:
            first_window, first_origin = find_window(display, first, of_this_program=True)
            wait_until_idle(first, "the first window to load")
            click(display, first_origin, COMMAND2_CENTRE)
            wait_until_idle(first, "the first window's search to end")
            click(display, first_origin, FIRST_PASS_LINE)
            wait_until_idle(first, "the first window's pass choice")
            export_ms = timed_export(display, first_origin, first, folder)

            cli_refused_beside_window(folder, conv_path)
            log_before, conv_before = file_state(log_path), file_state(conv_path)
            settings_before = read_settings(settings_path)
            check(log_before is not None and log_before[1] > 0,
                  "log.dat holds no lines after the first window's export")
            second = start_program(program_path, root, env, "second")
            second_window, _ = find_window(display, second, of_this_program=True)
            check(xdotool(display, "windowmove", str(second_window), str(SECOND_WINDOW_X), "0")
                  is not None, "xdotool could not move the second window")
            second_window, second_origin = find_window(display, second, of_this_program=True)
            wait_until_idle(second, "the second window to load")
            check(file_state(log_path) == log_before, "the second window emptied log.dat")
            # Its commands are disabled: choosing the track and converting changes nothing.
            click(display, second_origin, FIRST_FILE_ENTRY)
            click(display, second_origin, COMMAND1_CENTRE)
            wait_until_idle(second, "the second window after its clicks")
            check(file_state(conv_path) == conv_before, "the second window rewrote conv.dat")
            close_and_wait(display, second_window, second, "the second window")
            check(read_settings(settings_path) == settings_before,
                  "the second window saved tervane.ini at its close")
            check(file_state(log_path) == log_before, "the second window touched log.dat")

            # The first window works on as before.
            click(display, first_origin, COMMAND2_CENTRE)
            wait_until_idle(first, "the first window's second search")
            check(file_state(conv_path) == conv_before, "the search changed conv.dat")
            close_and_wait(display, first_window, first, "the first window")
        finally:
            stop(first)
            if second is not None:
                stop(second)
    print(f"two windows: velmora-cli refused beside the first, the second wrote nothing; "
          f"export of {POINTS_PER_TIMED_EXPORT} points "
          f"through the window: {export_ms:.1f} ms")


# --- a folder whose name is not UTF-8 -------------------------------------------------------

KOI8_FOLDER = "Станция".encode("koi8-r")  # bytes that are not valid UTF-8
KOI8_TRACK = "Трасса.txt".encode("koi8-r")


def koi8_folder_run(program_path, root, source):
    """The program copied into a folder whose name is KOI8-R works in that folder, byte for byte:
    it lists the track of a KOI8-R name, converts it there and saves its settings there, and
    never touches the root folder."""
    folder = os.path.join(os.fsencode(root), KOI8_FOLDER)
    os.mkdir(folder)
    program = os.path.join(folder, b"velmora")
    shutil.copy2(program_path, program)
    shutil.copy(source, os.path.join(folder, KOI8_TRACK))
    root_files = {name: file_state(os.path.join("/", name)) for name in
                  ("log.dat", "tervane.ini", "conv.dat")}
    with virtual_x_server() as display:
        env = window_env(display)
        started = start_program(program, root, env, "koi8")
        try:
            window, origin = find_window(display, started, of_this_program=True)
            wait_until_idle(started, "the window to load")
            check(os.path.exists(os.path.join(folder, b"log.dat")),
                  "no log.dat in the folder of a KOI8-R name")
            click(display, origin, FIRST_FILE_ENTRY)
            click(display, origin, COMMAND1_CENTRE)
            conv_path = os.path.join(folder, b"conv.dat")
            wait_for(lambda: os.path.exists(conv_path), "conv.dat in the KOI8-R folder",
                     program=started)
            wait_until_idle(started, "the conversion to end")
            close_and_wait(display, window, started, "the window in the KOI8-R folder")
        finally:
            stop(started)
    check(os.path.exists(os.path.join(folder, b"tervane.ini")),
          "no tervane.ini in the KOI8-R folder after the close")
    for name, state in root_files.items():
        check(file_state(os.path.join("/", name)) == state, f"the program wrote /{name}")
    print("KOI8-R folder: the track of a KOI8-R name converted there, nothing written to /")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", required=True, help="the build folder, installed from")
    parser.add_argument("--cmake", default="cmake", help="the cmake that installs it")
    parser.add_argument("--trackgen", required=True, help="the velmora-trackgen executable")
    parser.add_argument("--days", type=int, default=3, help="length of the generated track")
    parser.add_argument("--max-dist", type=int, help="largest pass distance (km), default 100")
    parser.add_argument("--screenshot", help="PNG file of the window after the export")
    parser.add_argument("--locale", help="the window's locale (LC_ALL), en_US.UTF-8 for English")
    parser.add_argument("--keep", action="store_true", help="keep the program folder")
    arguments = parser.parse_args()
    if arguments.max_dist is not None and arguments.max_dist <= 0:
        parser.error("--max-dist must be a positive number of kilometres")
    if arguments.screenshot:
        arguments.screenshot = os.path.abspath(arguments.screenshot)
    # A terminated run still stops its X server and program on the way out.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))

    root = tempfile.mkdtemp(prefix="velmora-e2e-")
    try:
        run(arguments, root)
    except (CheckFailed, OSError, subprocess.SubprocessError) as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        output = os.path.join(root, "program-output.txt")
        if os.path.exists(output):
            with open(output, errors="replace") as text:
                print("program output:\n" + text.read(), file=sys.stderr)
        print(f"program folder kept: {root}", file=sys.stderr)
        return 1
    if arguments.keep:
        print(f"program folder kept: {root}")
    else:
        shutil.rmtree(root)
    return 0


if __name__ == "__main__":
    sys.exit(main())
