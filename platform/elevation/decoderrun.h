#pragma once

// One run of the tile decoder (lumo_tiles, answer.h) as a child process of the reader: started
// with limits of memory, CPU time, file size and no core dump, with no GDAL or PROJ setting of the
// environment, and no file of the program's open; its answers read one by one; killed at once when
// the call that started it is abandoned, and waited for only once it has been killed or has ended.
// The reader's process holds no more of a run than its answers.
//
// On Linux. A port to Windows puts the child in a job object with the same limits.

#include <atomic>
#include <variant>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/elevation/answer.h"

namespace Platform {

struct DecoderLimits
{
    int cpuSeconds = 0;
    qint64 memoryBytes = 0;
    qint64 fileBytes = 0;
    int wallSeconds = 0; // for a decoder that waits rather than works
};

// How a run ended without an answer to give.
struct DecoderStop
{
    enum class Kind {
        Abandoned,
        CannotStart, // no such program, or not one this machine runs
        NoGdal, // it starts but the GDAL library it links is missing
        OutOfTime, // its CPU time or the wall-clock time ran out
        Failed, // it died or ended with no answer, or answered what is no answer
    };
    Kind kind = Kind::Failed;
    QString detail; // for CannotStart: the system's reason
};

class DecoderRun
{
public:
    DecoderRun(const QString &program, const QStringList &arguments, const DecoderLimits &limits);
    ~DecoderRun();
    DecoderRun(const DecoderRun &) = delete;
    DecoderRun &operator=(const DecoderRun &) = delete;

    // The next answer; when none comes, why. Checks `abandoned` every few milliseconds while it
    // waits, and kills the decoder as soon as it is set.
    std::variant<Grid::Answer, DecoderStop> next(const std::atomic<bool> *abandoned);

    // Waits for the decoder to end after its last answer (it ends at once), killing it if the call
    // is abandoned meanwhile or it lingers past its limits.
    void finish(const std::atomic<bool> *abandoned);

    int processId() const { return m_pid; }

private:
    void kill();
    bool reap(bool wait);
    bool readSome(int timeoutMs);
    DecoderStop ending();

    int m_pid = -1;
    int m_output = -1;
    int m_errors = -1;
    bool m_running = false;
    int m_status = 0;
    std::optional<DecoderStop> m_cannotStart;
    QByteArray m_buffer;
    QByteArray m_errorText;
    qint64 m_deadlineMs = 0;
};

} // namespace Platform
