// SPDX-License-Identifier: MIT
#include "silentbuses.h"

#include "programerror.h"

#include <QByteArrayList>
#include <QString>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#endif

namespace {

#ifdef Q_OS_UNIX
// How long a bus may take to answer the first line of its handshake.
constexpr std::chrono::milliseconds AnswerTime{1000};

// What Qt is given for a session bus set aside: an address that libdbus
// refuses at once, so that Qt goes on without the bus.
constexpr char NoBus[] = "disabled:";

// A socket connected to the Unix socket that `entry` ("unix:path=…" or
// "unix:abstract=…") names, or -1.
int connectTo(const QByteArray &entry)
{
    sockaddr_un socketAddress{};
    socketAddress.sun_family = AF_UNIX;
    QByteArray name;
    bool abstract = false;
    for (const QByteArray &pair : entry.mid(entry.indexOf(':') + 1).split(',')) {
        const QByteArray key = pair.left(pair.indexOf('='));
        // values are escaped as in a URL
        const QByteArray value = QByteArray::fromPercentEncoding(pair.mid(pair.indexOf('=') + 1));
        if (key == "path" || key == "abstract") {
            name = value;
            abstract = key == "abstract";
        }
    }
    const qsizetype room = qsizetype(sizeof socketAddress.sun_path) - (abstract ? 1 : 0);
    if (name.isEmpty() || name.size() >= room)
        return -1;
    std::memcpy(socketAddress.sun_path + (abstract ? 1 : 0), name.constData(), std::size_t(name.size()));
    const auto length =
        socklen_t(offsetof(sockaddr_un, sun_path) + (abstract ? 1 : 0) + name.size() + (abstract ? 0 : 1));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return -1;
    if (::connect(socket, reinterpret_cast<const sockaddr *>(&socketAddress), length) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

// Whether the bus on `socket` answers the first line of a handshake, as a
// client of D-Bus opens it (a zero byte, then AUTH), within `limit`.
bool answersOn(int socket, std::chrono::milliseconds limit)
{
    const QByteArray uid = QByteArray::number(qulonglong(::getuid())).toHex();
    const QByteArray opening = QByteArray(1, '\0') + "AUTH EXTERNAL " + uid + "\r\n";
    if (::send(socket, opening.constData(), std::size_t(opening.size()), MSG_NOSIGNAL) != opening.size())
        return true; // a bus that cannot be written to fails at once in Qt too
    // The wait for the first byte of an answer, left in place, is bounded by
    // the socket's own time limit.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit);
    const timeval bound{seconds.count(), suseconds_t(std::chrono::microseconds(limit - seconds).count())};
    if (::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound) != 0)
        return true;
    char first = 0;
    iovec into{&first, 1};
    msghdr answer{};
    answer.msg_iov = &into;
    answer.msg_iovlen = 1;
    ssize_t received;
    do
        received = ::recvmsg(socket, &answer, MSG_PEEK);
    while (received < 0 && errno == EINTR);
    return received >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
}

// Whether the bus at the D-Bus `address` ("unix:path=…;unix:abstract=…")
// answers within `limit`. As libdbus does, the entries are tried in turn and
// the first that accepts a connection is the one asked. Only Unix sockets
// are asked; a bus that can be reached in any other way, or not at all,
// counts as answering, and the failure is left to Qt, which reports it at once.
bool answersWithin(const QByteArray &address, std::chrono::milliseconds limit)
{
    for (const QByteArray &entry : address.split(';')) {
        if (entry.isEmpty())
            continue;
        if (!entry.startsWith("unix:"))
            return true;
        const int socket = connectTo(entry);
        if (socket < 0)
            continue;
        const bool answered = answersOn(socket, limit);
        ::close(socket);
        return answered;
    }
    return true;
}
#endif

} // namespace

void SilentBuses::setAsideSilentBuses()
{
#ifdef Q_OS_UNIX
    struct Bus
    {
        const char *variable;
        QString name;
    };
    const Bus buses[]{{"DBUS_SESSION_BUS_ADDRESS", QStringLiteral("le bus de session D-Bus")},
                      {"AT_SPI_BUS_ADDRESS", QStringLiteral("le bus d’accessibilité")}};
    for (const Bus &bus : buses) {
        const QByteArray address = qgetenv(bus.variable);
        if (address.isEmpty() || answersWithin(address, AnswerTime))
            continue;
        writeToStandardError(QStringLiteral("Avertissement : %1 « %2 » ne répond pas ; le programme continue sans "
                                            "lien avec les lecteurs d’écran.\n")
                                 .arg(bus.name, QString::fromLocal8Bit(address)));
        // Both go: Qt would otherwise ask the session bus where the
        // accessibility bus is, or take it from the X display, and might
        // meet the same silent bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", NoBus);
        qunsetenv("AT_SPI_BUS_ADDRESS");
        return;
    }
#endif
}
