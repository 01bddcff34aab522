#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Counts what the program's number boxes send screen readers, as any AT-SPI
# client receives it: the text events (text changes, caret moves and
# selection changes) of the text objects named "Numéro …", and the
# notifications shown. Told on its standard input, one command a line:
#
#   count   prints the number of text events of the boxes and the number of
#           notifications shown since the last count, once every event that
#           the program sent before the command has been received: a question
#           put to the program is answered after them.
#
# It prints "listening" once its listeners are registered, and ends with its
# standard input.
import sys

sys.path.insert(1, "/usr/lib/python3/dist-packages")

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib

TEXT_EVENTS = ("object:text-changed", "object:text-caret-moved", "object:text-selection-changed")
SHOWN = "object:state-changed:showing"

text_events = 0
notifications = 0
box = None  # the last box heard of, which the question goes to


def on_event(event):
    global text_events, notifications, box
    source = event.source
    try:
        if event.type.startswith(SHOWN):
            if event.detail1 and source.get_role() == Atspi.Role.NOTIFICATION:
                notifications += 1
        elif source.get_role() == Atspi.Role.TEXT and source.get_name().startswith("Numéro "):
            text_events += 1
            box = source
    except GLib.Error:  # gone meanwhile
        pass


def answer():
    global text_events, notifications
    print(text_events, notifications, flush=True)
    text_events = notifications = 0
    return GLib.SOURCE_REMOVE


def on_command(channel, condition):
    line = sys.stdin.readline()
    if not line:
        Atspi.event_quit()
        return GLib.SOURCE_REMOVE
    if line.strip() == "count":
        if box is not None:
            try:
                Atspi.Text.get_character_count(box)
            except GLib.Error:
                pass
        # Events that came in while the question waited for its answer are
        # handed to the listener from the main loop: the count waits for them.
        GLib.idle_add(answer, priority=GLib.PRIORITY_LOW)
    return GLib.SOURCE_CONTINUE


Atspi.init()
listener = Atspi.EventListener.new(on_event)
for event_type in TEXT_EVENTS + (SHOWN,):
    listener.register(event_type)
GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.PRIORITY_DEFAULT,
                  GLib.IOCondition.IN | GLib.IOCondition.HUP, on_command)
print("listening", flush=True)
Atspi.event_main()
