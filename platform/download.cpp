#include "platform/download.h"

#include <algorithm>
#include <exception>

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/http.h"

namespace Platform {

Download::Download(std::unique_ptr<HttpReply> reply, const QString &suggestedPath,
    ChooseSaveFile chooseSaveFile, std::chrono::milliseconds stallTimeout, QWidget *parent)
    : QWidget(parent)
    , m_reply(std::move(reply))
    , m_chooseSaveFile(std::move(chooseSaveFile))
    , m_stallTimer(new QTimer(this))
    , m_caption(new QLabel(this))
    , m_progress(new QProgressBar(this))
    , m_cancel(new QPushButton(QStringLiteral("Cancelar"), this))
{
    m_caption->setObjectName(QStringLiteral("downloadCaption"));
    m_progress->setObjectName(QStringLiteral("progress"));
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_caption->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    auto *progressRow = new QHBoxLayout;
    progressRow->addWidget(m_progress, 1);
    progressRow->addWidget(m_cancel);
    layout->addWidget(m_caption);
    layout->addLayout(progressRow);

    m_stallTimer->setSingleShot(true);
    m_stallTimer->setInterval(stallTimeout);
    connect(m_stallTimer, &QTimer::timeout, this,
        [this] { fail(QStringLiteral("O servidor não respondeu a tempo.")); });
    connect(m_cancel, &QPushButton::clicked, this,
        [this] { end(QStringLiteral("Download cancelado: %1").arg(m_name)); });

    // Until the user has chosen, the body waits in the reply, which holds a bounded amount.
    m_reply->headersReceived = nullptr;
    m_reply->readyRead = nullptr;
    m_reply->finished = nullptr;
    m_reply->progress = nullptr;
    QMetaObject::invokeMethod(
        this, [this, suggestedPath] { askWhereToSave(suggestedPath); }, Qt::QueuedConnection);
}

Download::~Download()
{
    m_reply.reset(); // aborts it
    if (m_file)
        m_file->cancelWriting();
}

void Download::askWhereToSave(const QString &suggestedPath)
{
    const QPointer<Download> self(this);
    QString target;
    try {
        target = m_chooseSaveFile(suggestedPath);
    } catch (const std::exception &) {
        target.clear();
    }
    if (!self)
        return; // abandoned while the dialog was open
    if (target.isEmpty()) {
        end(QStringLiteral("Download cancelado."));
        return;
    }
    m_name = QFileInfo(target).fileName();
    auto file = std::make_unique<QSaveFile>(target);
    if (!file->open(QIODevice::WriteOnly)) {
        end(QStringLiteral("Não foi possível gravar %1.").arg(m_name));
        return;
    }
    m_file = std::move(file);
    m_caption->setText(QStringLiteral("Baixando %1…").arg(m_name));
    showProgress();
    Q_EMIT receiving();
    if (!self)
        return;
    m_reply->readyRead = [this] { readyRead(); };
    m_reply->finished = [this] { finished(); };
    if (!writeAvailable())
        return;
    if (m_reply->isFinished())
        finished();
    else
        m_stallTimer->start();
}

void Download::readyRead()
{
    m_stallTimer->start();
    writeAvailable();
}

void Download::finished()
{
    m_stallTimer->stop();
    if (m_reply->failure() != HttpFailure::None) {
        fail(failureReason(*m_reply));
        return;
    }
    if (!writeAvailable())
        return;
    // The file buffers what it is given: a write that cannot reach the disk fails only here.
    const bool saved =
        m_file->flush() && m_file->error() == QFileDevice::NoError && m_file->commit();
    m_file.reset();
    end(saved ? QStringLiteral("Download concluído: %1").arg(m_name)
              : QStringLiteral("Não foi possível gravar %1.").arg(m_name));
}

// Writes what has come; a failed write ends the download.
bool Download::writeAvailable()
{
    const QByteArray bytes = m_reply->readAll();
    if (m_file->write(bytes) == bytes.size()) {
        m_written += bytes.size();
        showProgress();
        return true;
    }
    end(QStringLiteral("Não foi possível gravar %1.").arg(m_name));
    return false;
}

void Download::showProgress()
{
    const qint64 total = m_reply->contentLength();
    if (total > 0) {
        m_progress->setRange(0, 1000);
        m_progress->setValue(static_cast<int>(std::min(m_written, total) * 1000 / total));
    } else {
        m_progress->setRange(0, 0); // length unknown: the bar just moves
    }
}

void Download::fail(const QString &reason)
{
    QString text = QStringLiteral("O download de %1 não terminou.").arg(m_name);
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    end(text);
}

// Stops the transfer, removes an unfinished file, shows the message and tells the owner; touches
// nothing after.
void Download::end(const QString &message)
{
    if (m_ended)
        return;
    m_ended = true;
    m_stallTimer->stop();
    m_reply.reset();
    if (m_file) {
        m_file->cancelWriting();
        m_file.reset();
    }
    m_caption->setText(message);
    m_progress->hide();
    m_cancel->hide();
    Q_EMIT ended(message);
}

} // namespace Platform
