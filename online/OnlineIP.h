#pragma once

// The connectivity monitor. TOnlineIP looks up the machine's own IPv4 address every
// DispatchInterval milliseconds and keeps the flag Online: true while the address is neither
// empty nor "127.0.0.1". A timer tick on the owner's thread starts the lookup on a worker thread
// (at most one at a time, since a lookup may block for seconds); its result comes back to the
// owner's thread, where IP and Online are set and OnChanged is emitted when Online changed. A
// monitor that is destroyed never waits for a lookup and never receives a late result.

#include <cstdint>
#include <functional>
#include <memory>

#include <QObject>
#include <QString>

class QTimer;
struct ifaddrs;

namespace Online {

// The text of the machine's address, taken from its network interfaces (see
// lastInterfaceAddress); empty when it has none or they cannot be read. The host name is not
// resolved: Debian and Ubuntu map it to 127.0.1.1, which would put every machine on line.
QString LookupLocalAddress();

// The dotted text of the last IPv4 address, in the list's order, of an interface that is up and
// running and no loopback; an address in 127.0.0.0/8 counts as loopback wherever it is. Empty
// when the list has none.
QString lastInterfaceAddress(const ifaddrs *interfaces);

// The rule of the flag: an address counts as on line unless it is empty or exactly "127.0.0.1".
bool isOnLineAddress(const QString &address);

struct LookupLink;

} // namespace Online

class TOnlineIP final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)
    Q_PROPERTY(quint32 DispatchInterval READ DispatchInterval WRITE setDispatchInterval)
    Q_PROPERTY(bool Online READ Online WRITE ignoreOnlineWrite)
    Q_PROPERTY(QString IP READ IP WRITE ignoreIPWrite)

public:
    explicit TOnlineIP(
        QObject *owner, std::function<QString()> lookup = Online::LookupLocalAddress);
    ~TOnlineIP() override;
    Q_DISABLE_COPY_MOVE(TOnlineIP)

    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    quint32 DispatchInterval() const { return m_dispatchInterval; }
    void setDispatchInterval(quint32 milliseconds);
    bool Online() const { return m_online; }
    QString IP() const { return m_ip; }

    // One tick: starts a lookup on a worker thread unless one is under way.
    void check();
    bool lookupUnderWay() const { return m_lookupUnderWay; }

    bool timerActive() const;
    int timerRemainingTime() const; // milliseconds to the next tick, -1 while stopped

Q_SIGNALS:
    // Emitted with this monitor as sender whenever a check changed Online, in either direction.
    void OnChanged(QObject *sender);

private:
    void restartTimer();
    void applyAddress(const QString &address, std::uint64_t epoch);
    // Online and IP are published, but only a check changes them.
    void ignoreOnlineWrite(bool) { }
    void ignoreIPWrite(const QString &) { }

    bool m_enabled = true;
    quint32 m_dispatchInterval = 1000;
    bool m_online = false;
    QString m_ip;
    bool m_lookupUnderWay = false;
    std::uint64_t m_epoch = 0; // counts the stops; a lookup begun before a stop is dropped
    std::function<QString()> m_lookup;
    std::shared_ptr<Online::LookupLink> m_link;
    QTimer *m_timer;
};
