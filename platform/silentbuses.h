// SPDX-License-Identifier: MIT
#ifndef SILENTBUSES_H
#define SILENTBUSES_H

#include <QByteArray>

#include <chrono>

// Qt's bridge to the screen readers connects to the D-Bus session bus, and to
// the accessibility bus that AT_SPI_BUS_ADDRESS names, on the main thread and
// without a time limit, the first time a widget changes. A bus that accepts
// the connection and never answers keeps the window away for as long as it
// stays silent. Before the application is made, each bus is asked to begin
// its handshake; one that says nothing within a short time is set aside, the
// program goes on without the bridge (and without the session bus), and says
// so on standard error, in French.
namespace SilentBuses {

// How long a bus may take to answer the first line of its handshake.
inline constexpr std::chrono::milliseconds AnswerTime{1000};

// Whether the bus at the D-Bus `address` ("unix:path=…;unix:abstract=…")
// answers within `limit`. As libdbus does, the entries are tried in turn and
// the first that accepts a connection is the one asked. Only Unix sockets
// are asked; a bus that can be reached in any other way, or not at all,
// counts as answering, and the failure is left to Qt, which reports it at once.
bool answersWithin(const QByteArray &address, std::chrono::milliseconds limit);

// Sets the environment aside for Qt as above.
void setAsideSilentBuses();

} // namespace SilentBuses

#endif
