#include "online/OnlineIP.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <mutex>
#include <thread>

#include <QMetaObject>
#include <QTimer>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

namespace Online {

// What a lookup on a worker thread shares with the monitor that started it. The monitor clears
// `monitor` when it dies; the worker posts its result only while holding the mutex and seeing the
// monitor alive, so the result is queued before the monitor's destruction (which then drops it
// with the monitor's other posted events) or not at all.
struct LookupLink
{
    std::mutex mutex;
    TOnlineIP *monitor = nullptr;
};

namespace {

    bool isLoopbackAddress(const in_addr &address)
    {
        return (ntohl(address.s_addr) >> 24) == 127;
    }

    QString dottedText(const in_addr &address)
    {
        char text[INET_ADDRSTRLEN] = {};
        return inet_ntop(AF_INET, &address, text, sizeof text) ? QString::fromLatin1(text)
                                                               : QString();
    }

#ifdef _WIN32
    class SocketsLibrary
    {
    public:
        SocketsLibrary()
        {
            WSADATA data;
            m_started = WSAStartup(MAKEWORD(1, 1), &data) == 0;
        }
        ~SocketsLibrary()
        {
            if (m_started)
                WSACleanup();
        }
        bool started() const { return m_started; }

    private:
        bool m_started = false;
    };
#endif

} // namespace

#ifdef _WIN32
// Windows has no getifaddrs: until its port reads the adapters (GetAdaptersAddresses), the host
// name's addresses stand in for them, loopback ones left out.
QString LookupLocalAddress()
{
    const SocketsLibrary sockets;
    if (!sockets.started())
        return {};
    char hostName[64] = {};
    if (gethostname(hostName, sizeof hostName) != 0)
        return {};
    hostName[sizeof hostName - 1] = '\0';
    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM; // one entry per address, not one per socket type
    addrinfo *addresses = nullptr;
    if (getaddrinfo(hostName, nullptr, &hints, &addresses) != 0)
        return {};
    QString result;
    for (const addrinfo *entry = addresses; entry; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || !entry->ai_addr)
            continue;
        const in_addr &address = reinterpret_cast<const sockaddr_in *>(entry->ai_addr)->sin_addr;
        if (!isLoopbackAddress(address))
            result = dottedText(address);
    }
    freeaddrinfo(addresses);
    return result;
}
#else
QString LookupLocalAddress()
{
    ifaddrs *interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return {};
    QString result = lastInterfaceAddress(interfaces);
    freeifaddrs(interfaces);
    return result;
}

QString lastInterfaceAddress(const ifaddrs *interfaces)
{
    constexpr unsigned int upAndRunning = IFF_UP | IFF_RUNNING;
    QString result;
    for (const ifaddrs *entry = interfaces; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET
            || (entry->ifa_flags & upAndRunning) != upAndRunning
            || (entry->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        const in_addr &address = reinterpret_cast<const sockaddr_in *>(entry->ifa_addr)->sin_addr;
        if (!isLoopbackAddress(address))
            result = dottedText(address);
    }
    return result;
}
#endif

bool isOnLineAddress(const QString &address)
{
    return !address.isEmpty() && address != QStringLiteral("127.0.0.1");
}

} // namespace Online

TOnlineIP::TOnlineIP(QObject *owner, std::function<QString()> lookup)
    : QObject(owner)
    , m_lookup(std::move(lookup))
    , m_link(std::make_shared<Online::LookupLink>())
    , m_timer(new QTimer(this))
{
    m_link->monitor = this;
    // Precise, so the next tick comes a full interval after a restart, not rounded to a second.
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &TOnlineIP::check);
    restartTimer();
}

TOnlineIP::~TOnlineIP()
{
    {
        const std::lock_guard lock(m_link->mutex);
        m_link->monitor = nullptr;
    }
    m_enabled = false;
    restartTimer();
}

void TOnlineIP::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    restartTimer();
}

void TOnlineIP::setDispatchInterval(quint32 milliseconds)
{
    if (milliseconds == m_dispatchInterval)
        return;
    m_dispatchInterval = milliseconds;
    restartTimer();
}

bool TOnlineIP::timerActive() const
{
    return m_timer->isActive();
}

int TOnlineIP::timerRemainingTime() const
{
    return m_timer->remainingTime();
}

void TOnlineIP::restartTimer()
{
    m_timer->stop();
    if (m_enabled && m_dispatchInterval != 0) {
        // QTimer counts in int milliseconds: longer intervals wait about 24.8 days.
        const auto interval = std::min<quint32>(m_dispatchInterval, INT_MAX);
        m_timer->start(static_cast<int>(interval));
    } else {
        ++m_epoch;
    }
}

void TOnlineIP::check()
{
    if (m_lookupUnderWay)
        return;
    m_lookupUnderWay = true;
    try {
        std::thread([link = m_link, lookup = m_lookup, epoch = m_epoch] {
            QString address;
            try {
                address = lookup();
            } catch (...) {
                address.clear(); // a failed lookup counts as no address
            }
            const std::lock_guard lock(link->mutex);
            if (TOnlineIP *monitor = link->monitor) {
                QMetaObject::invokeMethod(
                    monitor, [monitor, address, epoch] { monitor->applyAddress(address, epoch); },
                    Qt::QueuedConnection);
            }
        }).detach();
    } catch (const std::exception &) {
        m_lookupUnderWay = false; // no thread to be had: the next tick tries again
    }
}

void TOnlineIP::applyAddress(const QString &address, std::uint64_t epoch)
{
    m_lookupUnderWay = false;
    if (epoch != m_epoch)
        return; // begun before the checks were stopped, which froze IP and Online
    m_ip = address;
    const bool wasOnline = m_online;
    m_online = Online::isOnLineAddress(address);
    if (m_online != wasOnline)
        Q_EMIT OnChanged(this);
}
