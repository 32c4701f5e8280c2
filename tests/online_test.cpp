#include <atomic>
#include <chrono>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include "online/OnlineIP.h"
#include "tests/support/printers.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

namespace {

using namespace std::chrono_literals;

// A lookup that gives the queued answers in turn, from whatever thread calls it.
class Answers
{
public:
    explicit Answers(std::vector<QString> answers = {})
        : m_state(std::make_shared<State>())
    {
        m_state->answers.assign(answers.begin(), answers.end());
    }
    std::function<QString()> lookup() const
    {
        return [state = m_state] {
            const std::lock_guard lock(state->mutex);
            ++state->calls;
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
    explicit HeldLookup(QString answer)
        : m_state(std::make_shared<State>())
    {
        m_state->answer = std::move(answer);
        m_state->released = m_state->release.get_future().share();
    }
    std::function<QString()> lookup() const
    {
        return [state = m_state] {
            state->thread = QThread::currentThread();
            ++state->entered;
            state->released.wait_for(10s);
            state->returned = true;
            return state->answer;
        };
    }
    void release() { m_state->release.set_value(); }
    int entered() const { return m_state->entered; }
    bool returned() const { return m_state->returned; }
    QThread *thread() const { return m_state->thread; }

private:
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
    return QTest::qWaitFor([&] { return !monitor.lookupUnderWay(); }, 5000);
}

// One tick, run to its end: the lookup and the applied result.
void checkNow(TOnlineIP &monitor)
{
    monitor.check();
    ASSERT_TRUE(waitForResult(monitor));
}

// Lets the clock move on, so a timer restarted now shows more time left than one left alone.
void letTimePass()
{
    QThread::msleep(30);
}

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

struct AddressRow
{
    const char *name;
    std::vector<QString> addresses; // one check each
    QString ip;
    bool online;
    int changes;
};

void PrintTo(const AddressRow &row, std::ostream *out)
{
    *out << row.name;
}

class AddressSequence : public ::testing::TestWithParam<AddressRow>
{
};

TEST_P(AddressSequence, SetsIPAndReportsOnlyChangesOfTheFlag)
{
    const AddressRow &row = GetParam();
    Answers answers(row.addresses);
    TOnlineIP monitor(nullptr, answers.lookup());
    QSignalSpy changes(&monitor, &TOnlineIP::OnChanged);
    for (std::size_t i = 0; i < row.addresses.size(); ++i)
        checkNow(monitor);
    EXPECT_EQ(monitor.IP(), row.ip);
    EXPECT_EQ(monitor.Online(), row.online);
    ASSERT_EQ(changes.count(), row.changes);
    for (const QList<QVariant> &change : changes)
        EXPECT_EQ(change.at(0).value<QObject *>(), &monitor);
}

const QString loopback = QStringLiteral("127.0.0.1");
const QString lan = QStringLiteral("192.168.0.10");
const QString other = QStringLiteral("10.1.2.3");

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

// A resolver's list of IPv4 addresses, in order, as getaddrinfo gives it.
class AddressList
{
public:
    explicit AddressList(std::vector<const char *> texts)
        : m_addresses(texts.size())
        , m_entries(texts.size())
    {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            m_addresses[i].sin_family = AF_INET;
            inet_pton(AF_INET, texts[i], &m_addresses[i].sin_addr);
            m_entries[i].ai_family = AF_INET;
            m_entries[i].ai_addrlen = sizeof(sockaddr_in);
            m_entries[i].ai_addr = reinterpret_cast<sockaddr *>(&m_addresses[i]);
            m_entries[i].ai_next = i + 1 < texts.size() ? &m_entries[i + 1] : nullptr;
        }
    }
    const addrinfo *first() const { return m_entries.empty() ? nullptr : &m_entries.front(); }

private:
    std::vector<sockaddr_in> m_addresses;
    std::vector<addrinfo> m_entries;
};

TEST(OnlineIP, TheLastOfTheResolversAddressesAloneDecides)
{
    const AddressList loopbackLast({ "192.168.0.10", "127.0.0.1" });
    const AddressList loopbackFirst({ "127.0.0.1", "192.168.0.10" });
    EXPECT_EQ(Online::lastIPv4Address(loopbackLast.first()), loopback);
    EXPECT_EQ(Online::lastIPv4Address(loopbackFirst.first()), lan);
    EXPECT_EQ(Online::lastIPv4Address(nullptr), QString());

    TOnlineIP monitor(nullptr, [&] { return Online::lastIPv4Address(loopbackLast.first()); });
    checkNow(monitor);
    EXPECT_FALSE(monitor.Online());
    TOnlineIP second(nullptr, [&] { return Online::lastIPv4Address(loopbackFirst.first()); });
    checkNow(second);
    EXPECT_TRUE(second.Online());
    EXPECT_EQ(second.IP(), lan);
}

TEST(OnlineIP, TheMachinesOwnAddressIsEmptyOrDottedIPv4)
{
    const QString address = Online::LookupLocalAddress();
    if (!address.isEmpty()) {
        EXPECT_EQ(QHostAddress(address).protocol(), QAbstractSocket::IPv4Protocol)
            << address.toStdString();
        EXPECT_EQ(address.count(QLatin1Char('.')), 3);
    }
}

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
    monitor.setDispatchInterval(1);
    ASSERT_TRUE(changes.wait(5000));
    EXPECT_TRUE(monitor.Online());
}

struct StopRow
{
    const char *name;
    std::function<void(TOnlineIP &)> stop;
    std::function<void(TOnlineIP &)> restart;
};

void PrintTo(const StopRow &row, std::ostream *out)
{
    *out << row.name;
}

class StopAndRestart : public ::testing::TestWithParam<StopRow>
{
};

TEST_P(StopAndRestart, StopsTheChecksAndRestartsAFullIntervalLater)
{
    Answers answers;
    TOnlineIP monitor(nullptr, answers.lookup());
    monitor.setDispatchInterval(60000);
    letTimePass();
    const int leftBefore = monitor.timerRemainingTime();
    ASSERT_LT(leftBefore, 60000);

    GetParam().stop(monitor);
    EXPECT_FALSE(monitor.timerActive());
    GetParam().restart(monitor);
    EXPECT_EQ(monitor.DispatchInterval(), 60000u);
    EXPECT_TRUE(monitor.timerActive());
    EXPECT_GT(monitor.timerRemainingTime(), leftBefore);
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
                m.setDispatchInterval(0);
                m.setEnabled(false);
                m.setEnabled(true);
            },
            [](TOnlineIP &m) { m.setDispatchInterval(60000); } }),
    [](const ::testing::TestParamInfo<StopRow> &row) { return std::string(row.param.name); });

TEST(OnlineIP, WritingTheCurrentValueKeepsThePhase)
{
    Answers answers;
    TOnlineIP monitor(nullptr, answers.lookup());
    monitor.setDispatchInterval(60000);
    letTimePass();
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.entered() == 1; }, 5000));
    bool eventRan = false;
    QTimer::singleShot(0, &monitor, [&] { eventRan = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return eventRan; }, 5000)); // the event loop goes on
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

TEST(OnlineIP, ADestroyedMonitorNeitherWaitsForItsLookupNorGetsItsResult)
{
    HeldLookup held(lan);
    QObject owner;
    auto *monitor = new TOnlineIP(&owner, held.lookup());
    monitor->check();
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.entered() == 1; }, 5000));

    delete monitor;
    EXPECT_FALSE(held.returned()); // destruction did not wait for the hung lookup

    held.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.returned(); }, 5000));
    QTest::qWait(50); // room for a late result to arrive, which must not
    EXPECT_TRUE(owner.children().isEmpty());
}

} // namespace
