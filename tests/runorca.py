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
#   runorca.py --version      prints the version of the Orca it would run
import sys

sys.path.insert(1, "/usr/lib/python3/dist-packages")

from orca import debug
from orca import orca_platform

if sys.argv[1:] == ["--version"]:
    print(orca_platform.version)
    sys.exit(0)

settings_folder, debug_log = sys.argv[1:3]
debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF  # Orca 43 has this level; Orca 48 ignores it
# Written line by line, so that a test reads what Orca made of the events
# that came before what it has just said.
debug.debugFile = open(debug_log, "w", buffering=1)

# As the launcher of each Orca that Debian ships does it: Orca 43 (Debian 12)
# imports the screen reader, then activates its settings; Orca 48 (Debian 13)
# imports its managers in this order, which it needs, and activates the
# settings before it imports the screen reader.
if int(orca_platform.version.split(".")[0]) < 48:
    from orca import orca

    manager = orca.getSettingsManager()
    manager.activate(settings_folder, {})
    sys.path.insert(0, manager.getPrefsDir())
else:
    from orca import debugging_tools_manager, messages, settings, script_manager, settings_manager

    manager = settings_manager.get_manager()
    manager.activate(settings_folder, {})
    sys.path.insert(0, manager.get_prefs_dir())
    from orca import orca

sys.exit(orca.main())
