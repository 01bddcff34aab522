#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Where a screen reader is told the program's window and controls stand, as
# any AT-SPI client asks for it (GetExtents, in the screen's coordinates), and
# what a click at the centre of an object does, as Orca's flat review clicks
# one: once the program's window is there with its ten controls, prints a line
# "NAME X Y WIDTH HEIGHT" for the window and for each control, by its name;
# with --click NAME, then clicks at the centre of that control's extents and
# prints "shown NAME TEXT" for each number box once all six show a number, or
# "unchanged" if they do not within the time given.
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib

TIMEOUT = 30


def window():
    """The program's window once the screen reader can see its controls."""
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        application = desktop.get_child_at_index(i)
        try:
            if application is None or application.get_name() != "numaleat":
                continue
            for j in range(application.get_child_count()):
                frame = application.get_child_at_index(j)
                if frame is not None and frame.get_child_count() >= 10:
                    return frame
        except GLib.Error:  # going meanwhile
            continue
    return None


def extents(accessible):
    place = accessible.get_extents(Atspi.CoordType.SCREEN)
    return place.x, place.y, place.width, place.height


def until(condition):
    deadline = time.monotonic() + TIMEOUT
    pause = 0.005
    while time.monotonic() < deadline:
        found = condition()
        if found:
            return found
        time.sleep(pause)
        pause = min(pause * 2, 0.1)
    return None


def main():
    Atspi.init()
    frame = until(window)
    if frame is None:
        print("no window")
        return 1
    controls = {frame.get_child_at_index(i).get_name(): frame.get_child_at_index(i)
                for i in range(frame.get_child_count())}
    print(frame.get_name(), *extents(frame))
    for name, control in controls.items():
        print(name, *extents(control))
    if len(sys.argv) == 3 and sys.argv[1] == "--click":
        x, y, width, height = extents(controls[sys.argv[2]])
        Atspi.generate_mouse_event(x + width // 2, y + height // 2, "b1c")
        boxes = [controls["Numéro %d" % n] for n in range(1, 7)]
        def shown():
            texts = [Atspi.Text.get_text(box, 0, -1) for box in boxes]
            return texts if all(texts) else None
        texts = until(shown)
        if texts is None:
            print("unchanged")
        for n, text in enumerate(texts or [], 1):
            print("shown", "Numéro %d" % n, text)
    return 0


sys.exit(main())
