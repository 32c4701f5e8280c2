#include <atomic>
#include <chrono>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include "online/OnlineIP.h"
#include "tests/support/printers.h"
#include "tests/support/rows.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace {

using TestRows::PrintTo;

using namespace std::chrono_literals;

// A lookup that gives the queued answers in turn, from whatever thread calls it.
class Answers
{
public:
    // The queue lives in shared state, so the lambda from lookup() keeps it alive on the worker
    // thread and every copy of the lambda draws from one queue.
    explicit Answers(std::vector<QString> answers = {})
        : m_state(std::make_shared<State>())
    {
        m_state->answers.assign(answers.begin(), answers.end());
    }
    std::function<QString()> lookup() const
    {
        return [state = m_state] {
            // The mutex is needed because the worker thread pops answers while the test thread
            // reads calls().
            const std::lock_guard lock(state->mutex);
            ++state->calls;
            // Once the queue runs dry, each further call still counts and returns an empty
            // address.
            if (state->answers.empty())
                return QString();
            QString answer = state->answers.front();
            state->answers.pop_front();
            return answer;
        };
    }
    int calls() const
    {
        const std::lock_guard lock(m_state->mutex);
        return m_state->calls;
    }

private:
    struct State
    {
        std::mutex mutex;
        std::deque<QString> answers;
        int calls = 0;
    };
    std::shared_ptr<State> m_state;
};

// A lookup that hangs like a resolver waiting on an unreachable server, until the test releases
// it (or ten seconds pass, so a fault shows as a failure rather than a hung test).
class HeldLookup
{
public:
    // The release promise is set once, and the shared future lets every call of the lambda wait on
    // that one release.
    explicit HeldLookup(QString answer)
        : m_state(std::make_shared<State>())
    {
        m_state->answer = std::move(answer);
        m_state->released = m_state->release.get_future().share();
    }
    std::function<QString()> lookup() const
    {
        return [state = m_state] {
            // The lambda records the thread it runs on, so the test can show that it is not the
            // monitor's thread.
            state->thread = QThread::currentThread();
            ++state->entered;
            // The result of wait_for is ignored: after ten seconds the lookup returns its answer
            // as if released.
            state->released.wait_for(10s);
            state->returned = true;
            return state->answer;
        };
    }
    // A promise can be set only once: a second release throws std::future_error.
    void release() { m_state->release.set_value(); }
    // Nothing but this test holds the lookup any longer: the worker that ran it has ended.
    bool unused() const { return m_state.use_count() == 1; }
    int entered() const { return m_state->entered; }
    bool returned() const { return m_state->returned; }
    QThread *thread() const { return m_state->thread; }

private:
    // The counters are atomic because the worker thread writes them while the test thread polls
    // them.
    struct State
    {
        QString answer;
        std::promise<void> release;
        std::shared_future<void> released;
        std::atomic<int> entered = 0;
        std::atomic<bool> returned = false;
        std::atomic<QThread *> thread = nullptr;
    };
    std::shared_ptr<State> m_state;
};

bool waitForResult(const TOnlineIP &monitor)
{
    // Runs the event loop for up to 5 s until no lookup is under way, so a posted result gets
    // applied. Returns false on timeout.
    return QTest::qWaitFor([&] { return !monitor.lookupUnderWay(); }, 5000);
}

// One tick, run to its end: the lookup and the applied result.
void checkNow(TOnlineIP &monitor)
{
    monitor.check();
    // A fatal assertion here ends only this helper, and the calling test goes on.
    ASSERT_TRUE(waitForResult(monitor));
}

// Runs the event loop until the timer has run for 20 ms at least, so that its phase is told apart
// from an interval started afresh.
void letTimePass(const TOnlineIP &monitor)
{
    const int left = monitor.timerRemainingTime();
    // Waits until the remaining time has dropped by more than 20 ms from where it stood.
    ASSERT_TRUE(QTest::qWaitFor([&] { return monitor.timerRemainingTime() < left - 20; }, 5000));
}

// After construction the monitor is off line with an empty IP and enabled, with a 1000 ms interval
// and the timer running. No lookup has been made yet.
TEST(OnlineIP, StartsOffLineWithNoAddressAndTheTimerRunning)
{
    Answers answers({ QStringLiteral("10.0.0.1") });
    TOnlineIP monitor(nullptr, answers.lookup());
    EXPECT_FALSE(monitor.Online());
    EXPECT_EQ(monitor.IP(), QString());
    EXPECT_TRUE(monitor.Enabled());
    EXPECT_EQ(monitor.DispatchInterval(), 1000u);
    EXPECT_TRUE(monitor.timerActive());
    EXPECT_EQ(answers.calls(), 0); // the first check waits a full interval
}

// Each address is answered by one check. ip and online give the state after the last check, and
// changes counts the OnChanged emissions.
struct AddressRow
{
    const char *name;
    std::vector<QString> addresses; // one check each
    QString ip;
    bool online;
    int changes;
};

class AddressSequence : public ::testing::TestWithParam<AddressRow>
{
};

TEST_P(AddressSequence, SetsIPAndReportsOnlyChangesOfTheFlag)
{
    const AddressRow &row = GetParam();
    Answers answers(row.addresses);
    TOnlineIP monitor(nullptr, answers.lookup());
    QSignalSpy changes(&monitor, &TOnlineIP::OnChanged);
    // One checkNow per queued answer, each run to its end, so each check takes exactly one answer.
    for (std::size_t i = 0; i < row.addresses.size(); ++i)
        checkNow(monitor);
    EXPECT_EQ(monitor.IP(), row.ip);
    EXPECT_EQ(monitor.Online(), row.online);
    ASSERT_EQ(changes.count(), row.changes);
    // Each emission carries the monitor itself as its only argument.
    for (const QList<QVariant> &change : changes)
        EXPECT_EQ(change.at(0).value<QObject *>(), &monitor);
}

const QString loopback = QStringLiteral("127.0.0.1");
const QString lan = QStringLiteral("192.168.0.10");
const QString other = QStringLiteral("10.1.2.3");

// Only flips of Online count. In "EachChangeIsReported", lan turns it on (1), loopback off (2),
// other on (3), the empty address off (4) and lan on again (5). In
// "ANewAddressWhileOnLineReportsNothing", IP changes from lan to other with no second emission.
INSTANTIATE_TEST_SUITE_P(OnlineIP, AddressSequence,
    ::testing::Values(AddressRow { "LoopbackStaysOffLine", { loopback }, loopback, false, 0 },
        AddressRow { "NoAddressStaysOffLine", { QString() }, QString(), false, 0 },
        AddressRow { "AnotherAddressGoesOnLine", { lan }, lan, true, 1 },
        // The rule compares the text exactly: other loopback texts count as on line.
        AddressRow { "OnlyTheExactLoopbackTextIsOffLine", { QStringLiteral("127.0.1.1") },
            QStringLiteral("127.0.1.1"), true, 1 },
        AddressRow { "ANewAddressWhileOnLineReportsNothing", { lan, other }, other, true, 1 },
        AddressRow { "OnLineThenOffLine", { lan, loopback }, loopback, false, 2 },
        AddressRow { "LosingTheAddressGoesOffLine", { lan, QString() }, QString(), false, 2 },
        AddressRow {
            "EachChangeIsReported", { lan, loopback, other, QString(), lan }, lan, true, 5 }),
    [](const ::testing::TestParamInfo<AddressRow> &row) { return std::string(row.param.name); });

// A machine's network interfaces, in order, as getifaddrs gives them.
struct Interface
{
    const char *name;
    unsigned int flags;
    const char *address; // IPv4; nullptr: an entry without an address
    // A row may set AF_INET6 while giving an IPv4 text, so the entry has an address that is not of
    // the IPv4 family.
    int family = AF_INET;
};

// An interface counts only with both flags: IFF_UP alone, as with no cable, is skipped.
constexpr unsigned int upRunning = IFF_UP | IFF_RUNNING;
const Interface lo { "lo", upRunning | IFF_LOOPBACK, "127.0.0.1" };

class InterfaceList
{
public:
    // Both vectors are sized once here and never grow, so the ifa_addr and ifa_next pointers into
    // them stay valid for the list's life.
    explicit InterfaceList(const std::vector<Interface> &interfaces)
        : m_addresses(interfaces.size())
        , m_entries(interfaces.size())
    {
        for (std::size_t i = 0; i < interfaces.size(); ++i) {
            const Interface &interface = interfaces[i];
            m_addresses[i].sin_family = static_cast<sa_family_t>(interface.family);
            // An entry without an address keeps a zeroed sockaddr and gets a null ifa_addr.
            if (interface.address)
                inet_pton(AF_INET, interface.address, &m_addresses[i].sin_addr);
            // ifa_name is a non-const char pointer in ifaddrs, hence the cast.
            m_entries[i].ifa_name = const_cast<char *>(interface.name);
            m_entries[i].ifa_flags = interface.flags;
            m_entries[i].ifa_addr =
                interface.address ? reinterpret_cast<sockaddr *>(&m_addresses[i]) : nullptr;
            // Entries are chained in row order, and the last gets a null next, as getifaddrs gives
            // them.
            m_entries[i].ifa_next = i + 1 < interfaces.size() ? &m_entries[i + 1] : nullptr;
        }
    }
    // An empty list gives a null head, which the "None" row expects to read as no address.
    const ifaddrs *first() const { return m_entries.empty() ? nullptr : &m_entries.front(); }

private:
    std::vector<sockaddr_in> m_addresses;
    std::vector<ifaddrs> m_entries;
};

struct InterfacesRow
{
    const char *name;
    std::vector<Interface> interfaces;
    QString ip;
};

class Interfaces : public ::testing::TestWithParam<InterfacesRow>
{
};

TEST_P(Interfaces, GiveTheLastAddressOfAnInterfaceThatIsUpAndNoLoopback)
{
    const InterfacesRow &row = GetParam();
    // The same list is read directly and through a monitor, so the monitor's rule must agree: on
    // line exactly when an address was found.
    const InterfaceList list(row.interfaces);
    EXPECT_EQ(Online::lastInterfaceAddress(list.first()), row.ip);

    // The lookup holds the list by reference while it runs on the worker thread. checkNow waits
    // for the lookup to finish before the list goes out of scope.
    TOnlineIP monitor(nullptr, [&list] { return Online::lastInterfaceAddress(list.first()); });
    checkNow(monitor);
    EXPECT_EQ(monitor.IP(), row.ip);
    EXPECT_EQ(monitor.Online(), !row.ip.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(OnlineIP, Interfaces,
    ::testing::Values(InterfacesRow { "None", {}, QString() },
        InterfacesRow { "LoopbackOnly", { lo }, QString() },
        // What Debian and Ubuntu give the host name, here on an interface of its own.
        InterfacesRow {
            "HostNamesLoopbackOnly", { lo, { "eth0", upRunning, "127.0.1.1" } }, QString() },
        InterfacesRow { "OneLanAddress", { lo, { "eth0", upRunning, "192.168.0.10" } }, lan },
        InterfacesRow { "TwoTheLastOne",
            { lo, { "eth0", upRunning, "192.168.0.10" }, { "wlan0", upRunning, "10.1.2.3" } },
            other },
        InterfacesRow {
            "LoopbackLastStillTheLan", { { "eth0", upRunning, "192.168.0.10" }, lo }, lan },
        InterfacesRow { "AnInterfaceThatIsDown",
            { lo, { "eth0", upRunning, "192.168.0.10" }, { "wlan0", 0, "10.1.2.3" } }, lan },
        InterfacesRow { "UpWithoutACable", { lo, { "eth0", IFF_UP, "192.168.0.10" } }, QString() },
        InterfacesRow { "EntriesWithoutAnIPv4Address",
            { lo, { "eth0", upRunning, "192.168.0.10" }, { "eth1", upRunning, nullptr },
                { "eth2", upRunning, "10.1.2.3", AF_INET6 } },
            lan }),
    [](const ::testing::TestParamInfo<InterfacesRow> &row) { return std::string(row.param.name); });

// The real lookup, compared with what the toolkit reads of the same interfaces.
TEST(OnlineIP, TheMachinesOwnAddressIsOneOfItsInterfacesIPv4AddressesOrEmptyWithoutThem)
{
    // The candidates use the same rule through Qt: up, running, not a loopback interface, and an
    // IPv4 address that is not loopback. Only membership is checked, not which candidate the real
    // lookup picks.
    QStringList candidates;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp)
            || !flags.testFlag(QNetworkInterface::IsRunning)
            || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            const QHostAddress address = entry.ip();
            if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
                candidates << address.toString();
        }
    }
    const QString address = Online::LookupLocalAddress();
    if (candidates.isEmpty())
        EXPECT_EQ(address, QString());
    else
        EXPECT_TRUE(candidates.contains(address))
            << address.toStdString() << " not in " << candidates.join(u' ').toStdString();
}

// Online and IP change only through a check: written through the property system they stay as they
// were, both before and after a check. The only emission is the one from the check.
TEST(OnlineIP, WritingOnlineOrIPChangesNothing)
{
    Answers answers({ lan });
    TOnlineIP monitor(nullptr, answers.lookup());
    QSignalSpy changes(&monitor, &TOnlineIP::OnChanged);
    monitor.setProperty("Online", true);
    monitor.setProperty("IP", loopback);
    EXPECT_FALSE(monitor.Online());
    EXPECT_EQ(monitor.IP(), QString());

    checkNow(monitor);
    monitor.setProperty("Online", false);
    monitor.setProperty("IP", loopback);
    EXPECT_TRUE(monitor.Online());
    EXPECT_EQ(monitor.IP(), lan);
    EXPECT_EQ(changes.count(), 1);
}

TEST(OnlineIP, TicksOfTheTimerRunTheCheck)
{
    Answers answers({ lan });
    TOnlineIP monitor(nullptr, answers.lookup());
    QSignalSpy changes(&monitor, &TOnlineIP::OnChanged);
    // A 1 ms interval makes a tick come almost at once. changes.wait runs the event loop until
    // OnChanged or 5 s.
    monitor.setDispatchInterval(1);
    ASSERT_TRUE(changes.wait(5000));
    EXPECT_TRUE(monitor.Online());
}

struct StopRow
{
    const char *name;
    // stop must leave the timer inactive, and restart must bring it back with 60000 ms.
    std::function<void(TOnlineIP &)> stop;
    std::function<void(TOnlineIP &)> restart;
};

class StopAndRestart : public ::testing::TestWithParam<StopRow>
{
};

TEST_P(StopAndRestart, StopsTheChecksAndRestartsAFullIntervalLater)
{
    Answers answers;
    TOnlineIP monitor(nullptr, answers.lookup());
    // An interval of a minute means no tick fires during the test, and letTimePass ages the phase
    // by 20 ms so a kept phase can be detected.
    monitor.setDispatchInterval(60000);
    letTimePass(monitor);

    GetParam().stop(monitor);
    EXPECT_FALSE(monitor.timerActive());
    QElapsedTimer sinceRestart;
    sinceRestart.start();
    GetParam().restart(monitor);
    EXPECT_EQ(monitor.DispatchInterval(), 60000u);
    EXPECT_TRUE(monitor.timerActive());
    // A full interval from the restart, however long the machine took since: what is left and
    // what has passed make the interval (each counted in whole milliseconds), where the former
    // phase would fall short by the 20 ms it had run.
    const int left = monitor.timerRemainingTime();
    const qint64 passed = sinceRestart.elapsed();
    EXPECT_GE(left + passed, 60000 - 1) << "left " << left << " ms, " << passed << " ms after";
}

INSTANTIATE_TEST_SUITE_P(OnlineIP, StopAndRestart,
    ::testing::Values(StopRow { "Enabled", [](TOnlineIP &m) { m.setEnabled(false); },
                          [](TOnlineIP &m) { m.setEnabled(true); } },
        StopRow { "DispatchInterval", [](TOnlineIP &m) { m.setDispatchInterval(0); },
            [](TOnlineIP &m) { m.setDispatchInterval(60000); } },
        StopRow { "EnabledThroughTheProperty",
            [](TOnlineIP &m) { m.setProperty("Enabled", false); },
            [](TOnlineIP &m) { m.setProperty("Enabled", true); } },
        StopRow { "IntervalZeroThenEnabledOffAndOn",
            [](TOnlineIP &m) {
                // Enabling again while the interval is 0 must not start the timer: the row still
                // expects it inactive after stop.
                m.setDispatchInterval(0);
                m.setEnabled(false);
                m.setEnabled(true);
            },
            [](TOnlineIP &m) { m.setDispatchInterval(60000); } }),
    [](const ::testing::TestParamInfo<StopRow> &row) { return std::string(row.param.name); });

// Writing the values already set, through the setters or the property system, must not restart the
// timer: the remaining time may only have shrunk.
TEST(OnlineIP, WritingTheCurrentValueKeepsThePhase)
{
    Answers answers;
    TOnlineIP monitor(nullptr, answers.lookup());
    monitor.setDispatchInterval(60000);
    letTimePass(monitor);
    const int leftBefore = monitor.timerRemainingTime();

    monitor.setEnabled(true);
    monitor.setDispatchInterval(60000);
    monitor.setProperty("DispatchInterval", 60000u);
    EXPECT_TRUE(monitor.timerActive());
    EXPECT_LE(monitor.timerRemainingTime(), leftBefore);
}

TEST(OnlineIP, TheLookupRunsOffTheOwnersThreadOneAtATime)
{
    HeldLookup held(lan);
    TOnlineIP monitor(nullptr, held.lookup());
    QSignalSpy changes(&monitor, &TOnlineIP::OnChanged);

    monitor.check();
    // Waits until the worker has entered the lookup, so the hang is under way before the next
    // steps.
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.entered() == 1; }, 5000));
    bool eventRan = false;
    // A zero-time timer firing while the lookup hangs shows that the owner's event loop is not
    // blocked.
    QTimer::singleShot(0, &monitor, [&] { eventRan = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return eventRan; }, 5000)); // the event loop goes on
    // A second check while the lookup hangs starts no other lookup: entered stays at 1 after the
    // release.
    monitor.check(); // a tick while the lookup hangs starts none
    EXPECT_TRUE(monitor.lookupUnderWay());
    EXPECT_FALSE(monitor.Online());

    held.release();
    ASSERT_TRUE(changes.wait(5000));
    EXPECT_TRUE(monitor.Online());
    EXPECT_EQ(monitor.IP(), lan);
    EXPECT_EQ(held.entered(), 1);
    EXPECT_NE(held.thread(), monitor.thread());
}

// Disabling while a lookup hangs makes its late result be dropped: Online stays false and IP empty
// even though the lookup answers lan.
TEST(OnlineIP, StoppingTheChecksFreezesTheStateAgainstALookupUnderWay)
{
    HeldLookup held(lan);
    TOnlineIP monitor(nullptr, held.lookup());
    monitor.check();
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.entered() == 1; }, 5000));
    monitor.setEnabled(false);
    held.release();
    ASSERT_TRUE(waitForResult(monitor));
    EXPECT_FALSE(monitor.Online());
    EXPECT_EQ(monitor.IP(), QString());
}

// Counts the calls posted to one object, seen by the application before they are delivered.
class PostedCalls final : public QObject
{
public:
    // Filters every event in the application, so it sees queued calls to the receiver before they
    // are delivered.
    explicit PostedCalls(const QObject *receiver)
        : m_receiver(receiver)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        // Queued invocations arrive as QEvent::MetaCall events. Returning false lets every event
        // through unchanged.
        if (receiver == m_receiver && event->type() == QEvent::MetaCall)
            ++count;
        return false;
    }
    int count = 0;

private:
    // The pointer is only compared because the monitor is deleted while the filter stays
    // installed.
    const QObject *m_receiver; // only compared: it may be gone
};

TEST(OnlineIP, ADestroyedMonitorNeitherWaitsForItsLookupNorGetsItsResult)
{
    HeldLookup held(lan);
    auto *monitor = new TOnlineIP(nullptr, held.lookup());
    const PostedCalls posted(monitor);
    monitor->check();
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.entered() == 1; }, 5000));

    // Deleting the monitor while its lookup hangs must return at once: the lookup has not yet
    // returned.
    delete monitor;
    EXPECT_FALSE(held.returned()); // destruction did not wait for the hung lookup

    held.release();
    // Once released, the lookup returns and the worker drops its copy of the lambda, leaving the
    // test the only holder.
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.unused(); }, 5000)); // the worker has ended
    QCoreApplication::processEvents(); // what it might have posted is delivered now
    // No queued call reached the deleted monitor's address, so the result of the finished lookup
    // was never posted to it.
    EXPECT_EQ(posted.count, 0);
}

} // namespace
