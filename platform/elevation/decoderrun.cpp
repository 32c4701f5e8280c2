/*
 * Runs the tile decoder as a child through fork and execve: standard input from /dev/null, its
 * answers and its error text on two pipes, and a third pipe that carries errno back only when
 * execve fails. The constructor prepares every argument, environment entry and limit before
 * forking, then blocks on the exec-failure pipe until the exec closes it, so a failed start is
 * known before any answer is awaited. next() cuts the answers' buffer into lines and parses each,
 * polling both pipes in steps of pollMs while watching the abandon flag and the wall-clock
 * deadline; finish() drains and reaps after the last answer. kill(), reap() and ending() share
 * m_running and m_status, from which an end with no answer becomes a DecoderStop.
 */
#include "platform/elevation/decoderrun.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string_view>

#include <QFile>
#include <QProcessEnvironment>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// AddressSanitizer reserves terabytes of address space at its start, so a sanitized decoder can
// run under no limit of address space nor of data: the sanitizer's own allocator bounds it
// instead, told through its options (a single allocation over the limit fails, and the process
// ends when its resident memory passes it).
#if defined(__SANITIZE_ADDRESS__)
#define LUMO_SANITIZED_DECODER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMO_SANITIZED_DECODER 1
#endif
#endif

namespace Platform {

namespace {

    // How often, in milliseconds, a wait checks the abandon flag and the deadline.
    constexpr int pollMs = 10;
    // Bytes past this are still read and dropped, so the child never blocks on a full pipe.
    constexpr qsizetype mostOutput = 64 * 1024;
    // Error text is kept only for ending() to search for the dynamic loader's messages.
    constexpr qsizetype mostErrorText = 8 * 1024;

    qint64 nowMs()
    {
        // A steady clock, so the deadline does not move when the system time is changed.
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    bool isAbandoned(const std::atomic<bool> *abandoned)
    {
        return abandoned && abandoned->load(std::memory_order_relaxed);
    }

    // The environment without what would change how GDAL reads a file.
    QList<QByteArray> childEnvironment(const DecoderLimits &limits)
    {
        // Matched on the start of the name: GDAL_DATA and CPL_DEBUG are both dropped, for example.
        static const char *const dropped[] = { "GDAL_", "CPL_", "OGR_", "PROJ_", "VSI_", "GTIFF_" };
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString &key : environment.keys()) {
            for (const char *prefix : dropped) {
                if (key.startsWith(QLatin1String(prefix)))
                    environment.remove(key);
            }
        }
#ifdef LUMO_SANITIZED_DECODER
        // For example 1 GiB, 1073741824 bytes, gives 1024, used for both the resident limit and
        // the largest allocation.
        const qint64 megabytes = limits.memoryBytes >> 20;
        QString options = environment.value(QStringLiteral("ASAN_OPTIONS"));
        // Appended to options already set, with a colon only when there were some.
        options += QStringLiteral("%1hard_rss_limit_mb=%2:max_allocation_size_mb=%2:"
                                  "allocator_may_return_null=1")
                       .arg(options.isEmpty() ? QString() : QStringLiteral(":"))
                       .arg(megabytes);
        environment.insert(QStringLiteral("ASAN_OPTIONS"), options);
#else
        Q_UNUSED(limits)
#endif
        QList<QByteArray> entries;
        for (const QString &entry : environment.toStringList())
            entries.append(entry.toLocal8Bit());
        return entries;
    }

    // The pointers reach into the texts' own buffers, so the list is valid only while those texts
    // live unchanged; it ends with the null execve needs.
    std::vector<char *> pointers(QList<QByteArray> &texts)
    {
        std::vector<char *> list;
        for (QByteArray &text : texts)
            list.push_back(text.data());
        list.push_back(nullptr);
        return list;
    }

    // Each end is set to -1, so a second call closes nothing twice.
    void closeBoth(int (&ends)[2])
    {
        for (int &end : ends) {
            if (end >= 0)
                close(end);
            end = -1;
        }
    }

    struct Bound
    {
        int resource;
        rlimit limit;
    };

    // In the child between fork and exec: only calls safe there.
    [[noreturn]] void becomeDecoder(int input, int output, int errors, int execFailure,
        const std::array<Bound, 4> &bounds, char *const *argv, char *const *envp)
    {
        // Descriptor 3 receives the exec-failure pipe; dup2 clears close-on-exec on the copy, so
        // it is set again, and a successful exec closes it.
        if (dup2(input, 0) < 0 || dup2(output, 1) < 0 || dup2(errors, 2) < 0
            || dup2(execFailure, 3) < 0 || fcntl(3, F_SETFD, FD_CLOEXEC) < 0) {
            _exit(127);
        }
        // Every other descriptor inherited from the parent is closed; the loop is the fallback
        // when close_range fails.
        if (close_range(4, ~0U, 0) != 0) {
            for (int descriptor = 4; descriptor < 65536; ++descriptor)
                close(descriptor);
        }
        // Limits are set in the child only, before the exec, so they bind the decoder and not the
        // reader.
        for (const Bound &bound : bounds) {
            if (setrlimit(bound.resource, &bound.limit) != 0)
                _exit(127);
        }
        // A signal mask and ignored signals survive execve; resetting them lets SIGXCPU end the
        // decoder, which ending() then reads as running out of time.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        struct sigaction standard
        {
        };
        standard.sa_handler = SIG_DFL;
        for (const int signal : { SIGPIPE, SIGXCPU, SIGXFSZ, SIGSEGV, SIGBUS, SIGABRT })
            sigaction(signal, &standard, nullptr);
        execve(argv[0], argv, envp);
        const int failure = errno;
        // errno goes to the parent as a raw int; the exit code 127 follows.
        [[maybe_unused]] const ssize_t written = write(3, &failure, sizeof failure);
        _exit(127);
    }

} // namespace

DecoderRun::DecoderRun(
    const QString &program, const QStringList &arguments, const DecoderLimits &limits)
{
    QList<QByteArray> words { QFile::encodeName(program) };
    for (const QString &argument : arguments)
        words.append(QFile::encodeName(argument));
    // Everything the child uses is built before fork, so the child allocates nothing between fork
    // and exec.
    QList<QByteArray> environment = childEnvironment(limits);
    const std::vector<char *> argv = pointers(words);
    const std::vector<char *> envp = pointers(environment);

    // A negative limit becomes 0.
    const auto limit = [](qint64 value) { return static_cast<rlim_t>(std::max<qint64>(value, 0)); };
    const rlim_t cpu = limit(limits.cpuSeconds);
#ifdef LUMO_SANITIZED_DECODER
    const rlimit memory { RLIM_INFINITY, RLIM_INFINITY };
#else
    const rlimit memory { limit(limits.memoryBytes), limit(limits.memoryBytes) };
#endif
    // At the soft CPU limit the kernel sends SIGXCPU, whose default ends the process; the hard
    // limit a second later ends it regardless.
    const std::array<Bound, 4> bounds { {
        { RLIMIT_CPU, { cpu, cpu + 1 } },
        { RLIMIT_AS, memory },
        { RLIMIT_FSIZE, { limit(limits.fileBytes), limit(limits.fileBytes) } },
        { RLIMIT_CORE, { 0, 0 } },
    } };

    int output[2] = { -1, -1 };
    int errors[2] = { -1, -1 };
    int execFailure[2] = { -1, -1 };
    // /dev/null as standard input, so the decoder reads nothing of the reader's.
    const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (input < 0 || pipe2(output, O_CLOEXEC) != 0 || pipe2(errors, O_CLOEXEC) != 0
        || pipe2(execFailure, O_CLOEXEC) != 0) {
        m_cannotStart = DecoderStop { DecoderStop::Kind::CannotStart,
            QString::fromLocal8Bit(std::strerror(errno)) };
    } else {
        m_pid = fork();
        if (m_pid == 0) {
            becomeDecoder(
                input, output[1], errors[1], execFailure[1], bounds, argv.data(), envp.data());
        }
        if (m_pid < 0) {
            m_cannotStart = DecoderStop { DecoderStop::Kind::CannotStart,
                QString::fromLocal8Bit(std::strerror(errno)) };
        }
    }
    // The parent's write ends must close: otherwise the read below would never see end of file
    // after a successful exec, nor would the answers' pipe close when the child ends.
    if (input >= 0)
        close(input);
    close(output[1]);
    close(errors[1]);
    close(execFailure[1]);
    output[1] = errors[1] = execFailure[1] = -1;
    if (m_pid > 0) {
        m_running = true;
        // The child writes here only when exec failed; the pipe closes with the exec.
        int failure = 0;
        ssize_t got = 0;
        do {
            // Returns 0 once the exec has closed the child's copy, or the errno the child wrote.
            got = read(execFailure[0], &failure, sizeof failure);
        } while (got < 0 && errno == EINTR);
        // A whole int means execve failed; reap(true) collects the child, which has exited with
        // 127.
        if (got == sizeof failure) {
            reap(true);
            m_cannotStart = DecoderStop { DecoderStop::Kind::CannotStart,
                QString::fromLocal8Bit(std::strerror(failure)) };
        }
    }
    closeBoth(execFailure);
    if (m_cannotStart) {
        closeBoth(output);
        closeBoth(errors);
        return;
    }
    m_output = output[0];
    m_errors = errors[0];
    // For example wallSeconds 30 puts the deadline 30000 ms from now.
    m_deadlineMs = nowMs() + qint64 { limits.wallSeconds } * 1000;
}

DecoderRun::~DecoderRun()
{
    kill();
    if (m_output >= 0)
        close(m_output);
    if (m_errors >= 0)
        close(m_errors);
}

void DecoderRun::kill()
{
    if (!m_running)
        return;
    ::kill(m_pid, SIGKILL);
    reap(true);
}

bool DecoderRun::reap(bool wait)
{
    if (!m_running)
        return true;
    pid_t ended = 0;
    do {
        // With wait false, WNOHANG returns 0 while the child runs; an error other than EINTR also
        // counts as ended, with m_status left as it was.
        ended = waitpid(m_pid, &m_status, wait ? 0 : WNOHANG);
    } while (ended < 0 && errno == EINTR);
    if (ended == m_pid || ended < 0)
        m_running = false;
    return !m_running;
}

// Reads what the decoder wrote on its outputs, waiting at most the timeout for something; false
// once its answers' output has closed.
bool DecoderRun::readSome(int timeoutMs)
{
    pollfd watched[2] {};
    nfds_t count = 0;
    for (const int descriptor : { m_output, m_errors }) {
        if (descriptor >= 0)
            watched[count++] = { descriptor, POLLIN, 0 };
    }
    // Both outputs closed: sleeping the timeout keeps the callers' loops from spinning.
    if (count == 0) {
        usleep(static_cast<useconds_t>(timeoutMs) * 1000);
        return false;
    }
    // On a timeout or a poll error, only whether the answers' output is still open.
    if (poll(watched, count, timeoutMs) <= 0)
        return m_output >= 0;
    char bytes[4096];
    for (nfds_t k = 0; k < count; ++k) {
        // POLLHUP and POLLERR are read too, so that end of file is seen and the descriptor closed.
        if (!(watched[k].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        const bool answers = watched[k].fd == m_output;
        const ssize_t got = read(watched[k].fd, bytes, sizeof bytes);
        if (got < 0 && errno == EINTR)
            continue;
        // A read of 0 bytes is end of file: that output is closed and marked -1.
        if (got <= 0) {
            close(watched[k].fd);
            (answers ? m_output : m_errors) = -1;
            continue;
        }
        QByteArray &kept = answers ? m_buffer : m_errorText;
        if (kept.size() < (answers ? mostOutput : mostErrorText))
            kept.append(bytes, got);
    }
    return m_output >= 0;
}

DecoderStop DecoderRun::ending()
{
    if (WIFSIGNALED(m_status)) {
        const int signal = WTERMSIG(m_status);
        // Any other signal, a SIGKILL among them, is counted as a failure.
        return { signal == SIGXCPU ? DecoderStop::Kind::OutOfTime : DecoderStop::Kind::Failed, {} };
    }
    // The dynamic loader's own exit when a library is missing.
    if (WIFEXITED(m_status) && WEXITSTATUS(m_status) == 127) {
        // The GDAL library is checked first, since a missing libgdal also produces the loader's
        // generic message.
        if (m_errorText.contains("libgdal"))
            return { DecoderStop::Kind::NoGdal, {} };
        if (m_errorText.contains("error while loading shared libraries"))
            return { DecoderStop::Kind::CannotStart, QString::fromLocal8Bit(m_errorText) };
    }
    return { DecoderStop::Kind::Failed, {} };
}

std::variant<Grid::Answer, DecoderStop> DecoderRun::next(const std::atomic<bool> *abandoned)
{
    if (m_cannotStart)
        return *m_cannotStart;
    for (;;) {
        // A whole line already buffered is answered before anything else, even after the child has
        // ended.
        if (const qsizetype end = m_buffer.indexOf('\n'); end >= 0) {
            const QByteArray line = m_buffer.left(end);
            m_buffer.remove(0, end + 1);
            if (auto answer = Grid::readAnswer(
                    std::string_view(line.constData(), static_cast<std::size_t>(line.size())))) {
                return *answer;
            }
            // A line that is no answer ends the run: the child is killed rather than read further.
            kill();
            return DecoderStop { DecoderStop::Kind::Failed, {} };
        }
        // More than longestAnswer bytes with no line feed cannot be an answer.
        if (m_buffer.size() > static_cast<qsizetype>(Grid::longestAnswer)) {
            kill();
            return DecoderStop { DecoderStop::Kind::Failed, {} };
        }
        if (isAbandoned(abandoned)) {
            kill();
            return DecoderStop { DecoderStop::Kind::Abandoned, {} };
        }
        if (nowMs() > m_deadlineMs) {
            kill();
            return DecoderStop { DecoderStop::Kind::OutOfTime, {} };
        }
        if (!readSome(pollMs)) {
            // Its answers' output is closed: nothing more will come once it has ended.
            finish(abandoned);
            if (isAbandoned(abandoned))
                return DecoderStop { DecoderStop::Kind::Abandoned, {} };
            // Still running or past the deadline means finish ran out of time and killed the
            // child.
            if (m_running || nowMs() > m_deadlineMs)
                return DecoderStop { DecoderStop::Kind::OutOfTime, {} };
            // Answers written before the child ended are still given, one per call.
            if (m_buffer.contains('\n'))
                continue;
            // No line left: the exit status or signal says why no answer came.
            return ending();
        }
    }
}

void DecoderRun::finish(const std::atomic<bool> *abandoned)
{
    while (m_running) {
        // Checked before each drain, so an abandoned call or a lingering child is killed within
        // about pollMs.
        if (isAbandoned(abandoned) || nowMs() > m_deadlineMs) {
            kill();
            return;
        }
        // Drains what is still written, so that the decoder never waits on a full pipe.
        readSome(pollMs);
        // A reap that does not wait; the loop's pace comes from readSome's poll timeout.
        reap(false);
    }
}

} // namespace Platform
