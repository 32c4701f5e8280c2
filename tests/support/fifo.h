#pragma once

#include <atomic>
#include <future>
#include <thread>

#include <QByteArray>
#include <QString>

// A named pipe offered where the code under test must read nothing, holding a few bytes. Its
// write end stays open, so that a reader finds the bytes and then waits for more: a fault shows as
// bytes gone, never as a hung test, since the write end closes after a minute at the latest.
class Fifo
{
public:
    Fifo(const QString &path, const QByteArray &bytes); // that fit in the pipe: 64 KiB
    ~Fifo();
    Fifo(const Fifo &) = delete;
    Fifo &operator=(const Fifo &) = delete;

    bool isValid() const { return m_writer >= 0; }
    // Whether every byte is still in the pipe: nothing has read it, even in part. Closes the write
    // end; call it once, after what must not read.
    bool unread();

private:
    void closeWriter();

    QByteArray m_bytes;
    int m_reader = -1;
    std::atomic<int> m_writer = -1;
    std::promise<void> m_done;
    std::thread m_guard;
};
