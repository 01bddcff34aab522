#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Runs Debian's Orca as /usr/bin/orca does, with the settings folder and the
# debug log given, but without the launcher's refusal to start while another
# process of the user is called "orca": each screen-reader test has an Orca of
# its own, in a desktop of its own, beside the others that run at the same
# time, and beside the user's own Orca. This one keeps the name of its
# interpreter, so that those do not see it either.
#
#   runorca.py SETTINGS_FOLDER DEBUG_LOG
import sys

sys.path.insert(1, "/usr/lib/python3/dist-packages")

from orca import debug

settings_folder, debug_log = sys.argv[1:3]
debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
# Written line by line, so that a test reads what Orca made of the events
# that came before what it has just said.
debug.debugFile = open(debug_log, "w", buffering=1)

from orca import orca

manager = orca.getSettingsManager()
manager.activate(settings_folder, {})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
