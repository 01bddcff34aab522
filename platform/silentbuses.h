// SPDX-License-Identifier: MIT
#ifndef SILENTBUSES_H
#define SILENTBUSES_H

// Qt's bridge to the screen readers connects to the D-Bus session bus, and to
// the accessibility bus that AT_SPI_BUS_ADDRESS names, on the main thread and
// without a time limit, the first time a widget changes. A bus that accepts
// the connection and never answers keeps the window away for as long as it
// stays silent. Before the application is made, each bus is asked to begin
// its handshake; one that says nothing within a short time is set aside, the
// program goes on without the bridge (and without the session bus), and says
// so on standard error, in French.
namespace SilentBuses {

// Sets the environment aside for Qt as above.
void setAsideSilentBuses();

} // namespace SilentBuses

#endif
