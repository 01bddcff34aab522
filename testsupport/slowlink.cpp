// SPDX-License-Identifier: MIT
// Test and benchmark helper: the X server that DISPLAY names, seen over a slow link, as a
// remote display through ssh or a thin client is. Every byte, either way,
// reaches the other side DELAY milliseconds after it was sent.
//
//   slowlink DELAY    (DISPLAY names the real server)
//
// Shared memory goes across as on the local socket it stands for. It writes
// the number of its own display on standard output once it accepts
// connections, and ends with its standard input, or when killed. When a
// client leaves it writes "turns N" on standard output: how many times the
// client spoke after it had heard from the server, the round trips a slow
// link makes it wait for.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <list>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Bytes read from one side, to be written to the other once they are due,
// with the file descriptors that came with them (Qt gives the server its
// shared memory so, MIT-SHM over the local socket).
struct Chunk
{
    Clock::time_point due;
    std::vector<char> bytes;
    std::vector<int> descriptors;
    std::size_t written = 0;
};

constexpr std::size_t MostDescriptors = 16;

// Reads what is there, and the descriptors that came with it.
ssize_t receive(int from, std::vector<char> &buffer, std::vector<int> &descriptors)
{
    iovec part{buffer.data(), buffer.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(MostDescriptors * sizeof(int))];
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t count = ::recvmsg(from, &message, MSG_CMSG_CLOEXEC);
    for (cmsghdr *header = CMSG_FIRSTHDR(&message); count > 0 && header; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS)
            continue;
        const std::size_t received = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        const auto *first = reinterpret_cast<const int *>(CMSG_DATA(header));
        descriptors.insert(descriptors.end(), first, first + received);
    }
    return count;
}

// Writes what is left of `chunk`, the descriptors with its first byte.
ssize_t send(int to, Chunk &chunk)
{
    iovec part{chunk.bytes.data() + chunk.written, chunk.bytes.size() - chunk.written};
    alignas(cmsghdr) char control[CMSG_SPACE(MostDescriptors * sizeof(int))];
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    if (!chunk.descriptors.empty()) {
        message.msg_control = control;
        message.msg_controllen = CMSG_SPACE(chunk.descriptors.size() * sizeof(int));
        cmsghdr *header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(chunk.descriptors.size() * sizeof(int));
        std::memcpy(CMSG_DATA(header), chunk.descriptors.data(), chunk.descriptors.size() * sizeof(int));
    }
    const ssize_t count = ::sendmsg(to, &message, MSG_NOSIGNAL);
    if (count > 0) {
        for (const int descriptor : chunk.descriptors)
            ::close(descriptor);
        chunk.descriptors.clear();
    }
    return count;
}

struct Direction
{
    int from = -1;
    int to = -1;
    std::deque<Chunk> pending;
    bool closed = false; // the side it reads from has closed
};

struct Link
{
    Direction up; // client to server
    Direction down; // server to client
    bool heardSinceSpoke = false;
    long turns = 0;
};

std::string socketPath(int display)
{
    return "/tmp/.X11-unix/X" + std::to_string(display);
}

std::string lockPath(int display)
{
    return "/tmp/.X" + std::to_string(display) + "-lock";
}

int connectTo(const std::string &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

// A display number of its own, claimed as X servers claim theirs (the lock
// file), so that no server started later takes it.
int claimDisplay(int &listening)
{
    for (int display = 300; display < 1000; ++display) {
        const int lock = ::open(lockPath(display).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
        if (lock < 0)
            continue;
        char pid[16];
        std::snprintf(pid, sizeof pid, "%10d\n", int(::getpid()));
        if (::write(lock, pid, 11) != 11) {
            ::close(lock);
            ::unlink(lockPath(display).c_str());
            continue;
        }
        ::close(lock);
        ::unlink(socketPath(display).c_str());
        listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath(display).c_str(), sizeof address.sun_path - 1);
        if (listening >= 0 && ::bind(listening, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
            && ::listen(listening, 16) == 0)
            return display;
        if (listening >= 0)
            ::close(listening);
        ::unlink(lockPath(display).c_str());
    }
    return -1;
}

// The real server's socket, from DISPLAY (":N" or ":N.S").
std::string serverSocket()
{
    const char *display = std::getenv("DISPLAY");
    if (!display || display[0] != ':')
        return {};
    return socketPath(std::atoi(display + 1));
}

int claimed = -1;

void release(int)
{
    if (claimed >= 0) {
        ::unlink(socketPath(claimed).c_str());
        ::unlink(lockPath(claimed).c_str());
    }
    std::_Exit(0);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: slowlink DELAY-MS\n");
        return EXIT_FAILURE;
    }
    const auto delay = std::chrono::microseconds(long(std::atof(argv[1]) * 1000));
    const std::string server = serverSocket();
    int listening = -1;
    claimed = claimDisplay(listening);
    if (server.empty() || claimed < 0) {
        std::fprintf(stderr, "slowlink: no display to stand for, or none of its own\n");
        return EXIT_FAILURE;
    }
    ::signal(SIGTERM, release);
    ::signal(SIGINT, release);
    ::signal(SIGPIPE, SIG_IGN);
    std::printf("%d\n", claimed);
    std::fflush(stdout);

    std::list<Link> links;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        std::vector<pollfd> watched{{STDIN_FILENO, POLLIN, 0}, {listening, POLLIN, 0}};
        std::vector<std::pair<Link *, Direction *>> reading;
        Clock::time_point next = Clock::time_point::max();
        for (Link &link : links)
            for (Direction *direction : {&link.up, &link.down}) {
                if (!direction->closed) {
                    watched.push_back({direction->from, POLLIN, 0});
                    reading.push_back({&link, direction});
                }
                if (!direction->pending.empty() && direction->pending.front().due < next)
                    next = direction->pending.front().due;
            }
        int timeout = -1;
        if (next != Clock::time_point::max()) {
            const auto wait = std::chrono::duration_cast<std::chrono::microseconds>(next - Clock::now()).count();
            timeout = wait <= 0 ? 0 : int((wait + 999) / 1000);
        }
        if (::poll(watched.data(), watched.size(), timeout) < 0)
            continue;
        if (watched[0].revents)
            release(0); // standard input closed: the test is done with it
        if (watched[1].revents & POLLIN) {
            const int client = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
            const int real = client >= 0 ? connectTo(server) : -1;
            if (real >= 0) {
                Link &link = links.emplace_back();
                link.up.from = link.down.to = client;
                link.up.to = link.down.from = real;
            } else if (client >= 0) {
                ::close(client);
            }
        }
        const Clock::time_point now = Clock::now();
        for (std::size_t i = 0; i < reading.size(); ++i) {
            if (!watched[i + 2].revents)
                continue;
            auto [link, direction] = reading[i];
            std::vector<int> descriptors;
            const ssize_t count = receive(direction->from, buffer, descriptors);
            if (count <= 0) {
                direction->closed = true;
                continue;
            }
            direction->pending.push_back({now + delay, {buffer.begin(), buffer.begin() + count}, descriptors});
            if (direction == &link->up && link->heardSinceSpoke) {
                ++link->turns;
                link->heardSinceSpoke = false;
            }
        }
        for (auto link = links.begin(); link != links.end();) {
            for (Direction *direction : {&link->up, &link->down})
                while (!direction->pending.empty() && direction->pending.front().due <= Clock::now()) {
                    Chunk &chunk = direction->pending.front();
                    const ssize_t count = send(direction->to, chunk);
                    if (count <= 0) {
                        direction->closed = true;
                        direction->pending.clear();
                        break;
                    }
                    chunk.written += std::size_t(count);
                    if (chunk.written < chunk.bytes.size())
                        break;
                    direction->pending.pop_front();
                    if (direction == &link->down)
                        link->heardSinceSpoke = true;
                }
            const bool done =
                (link->up.closed && link->up.pending.empty()) || (link->down.closed && link->down.pending.empty());
            if (done) {
                ::close(link->up.from);
                ::close(link->up.to);
                std::printf("turns %ld\n", link->turns);
                std::fflush(stdout);
                link = links.erase(link);
            } else {
                ++link;
            }
        }
    }
}
