#include "tests/support/fifo.h"

#include <chrono>

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Fifo::Fifo(const QString &path, const QByteArray &bytes)
    : m_bytes(bytes)
{
    const QByteArray name = QFile::encodeName(path);
    if (mkfifo(name.constData(), 0600) != 0)
        return;
    // The read end first: then the write end opens without waiting, and the bytes stay.
    m_reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_reader < 0)
        return;
    const int writer = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer < 0)
        return;
    if (::write(writer, bytes.constData(), static_cast<size_t>(bytes.size())) != bytes.size()) {
        ::close(writer);
        return;
    }
    m_writer = writer;
    m_guard = std::thread([this, done = m_done.get_future()] {
        if (done.wait_for(std::chrono::minutes(1)) == std::future_status::timeout)
            closeWriter(); // a reader waiting for more gets the end of the pipe
    });
}

Fifo::~Fifo()
{
    unread();
    if (m_reader >= 0)
        ::close(m_reader);
}

void Fifo::closeWriter()
{
    const int writer = m_writer.exchange(-1);
    if (writer >= 0)
        ::close(writer);
}

bool Fifo::unread()
{
    if (m_guard.joinable()) {
        m_done.set_value();
        m_guard.join();
    }
    closeWriter();
    if (m_reader < 0)
        return false;
    QByteArray left(m_bytes.size() + 1, '\0');
    const ssize_t got = ::read(m_reader, left.data(), static_cast<size_t>(left.size()));
    return got == m_bytes.size() && left.left(got) == m_bytes;
}
