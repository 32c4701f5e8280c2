#include "tests/support/httpserver.h"

#include <cctype>

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

HttpServer::HttpServer()
{
    connect(&m_server, &QTcpServer::newConnection, this, &HttpServer::accept);
}

HttpServer::~HttpServer()
{
    const auto sockets = m_sockets.keys();
    m_sockets.clear();
    for (QTcpSocket *socket : sockets) {
        disconnect(socket, nullptr, this, nullptr);
        socket->abort();
        delete socket;
    }
}

bool HttpServer::listen()
{
    return m_server.listen(QHostAddress::LocalHost);
}

QString HttpServer::address(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
}

void HttpServer::serve(const QString &path, Response response)
{
    m_responses.insert(path, std::move(response));
}

void HttpServer::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(nullptr);
        m_sockets.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_sockets.remove(socket);
            socket->deleteLater();
        });
    }
}

void HttpServer::read(QTcpSocket *socket)
{
    QByteArray &received = m_sockets[socket];
    if (received.contains("\r\n\r\n"))
        return; // answered already
    received += socket->readAll();
    if (!received.isEmpty() && !std::isalpha(static_cast<unsigned char>(received.front()))) {
        // Not HTTP, such as the start of a TLS handshake: answered as a plain server would.
        received = "\r\n\r\n";
        socket->write("HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    if (!received.contains("\r\n\r\n"))
        return;
    const QList<QByteArray> requestLine = received.left(received.indexOf("\r\n")).split(' ');
    const QString target = requestLine.size() >= 2 ? QString::fromUtf8(requestLine[1]) : QString();
    const QString path = target.section(QLatin1Char('?'), 0, 0);
    m_requests.append(path);
    respond(socket, path);
}

void HttpServer::respond(QTcpSocket *socket, const QString &path)
{
    Response response;
    if (m_responses.contains(path)) {
        response = m_responses.value(path);
    } else {
        response.status = 404;
        response.body = "<html><body>Nada aqui.</body></html>";
    }
    if (response.delivery == Delivery::Silent)
        return;

    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n";
    head += "Content-Type: " + response.contentType + "\r\n";
    const bool endless =
        response.delivery == Delivery::Trickle || response.delivery == Delivery::Endless;
    if (!endless) // an endless body runs until the connection closes
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    if (!response.location.isEmpty())
        head += "Location: " + response.location + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    switch (response.delivery) {
    case Delivery::Whole:
        socket->write(response.body);
        socket->disconnectFromHost();
        break;
    case Delivery::StallAfter:
        socket->write(response.body.left(response.cut));
        break;
    case Delivery::CloseAfter:
        socket->write(response.body.left(response.cut));
        socket->disconnectFromHost();
        break;
    case Delivery::Trickle:
        trickle(socket, response.body, response.cut);
        break;
    case Delivery::Endless:
        pour(socket, response.body);
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket, body = response.body] {
            if (socket->bytesToWrite() < 64 * 1024)
                pour(socket, body);
        });
        break;
    case Delivery::Slow:
        pace(socket, response.body, response.cut);
        break;
    case Delivery::Silent:
        break;
    }
}

void HttpServer::pour(QTcpSocket *socket, const QByteArray &body)
{
    while (!body.isEmpty() && socket->bytesToWrite() < 256 * 1024)
        socket->write(body);
}

void HttpServer::trickle(QTcpSocket *socket, const QByteArray &body, qint64 every)
{
    auto *timer = new QTimer(socket);
    connect(timer, &QTimer::timeout, socket, [socket, body, sent = qsizetype(0)]() mutable {
        if (!body.isEmpty())
            socket->write(body.mid(sent++ % body.size(), 1));
    });
    timer->start(static_cast<int>(every));
}

void HttpServer::pace(QTcpSocket *socket, const QByteArray &body, qint64 piece)
{
    auto *timer = new QTimer(socket);
    connect(timer, &QTimer::timeout, socket,
        [socket, timer, body, piece, sent = qsizetype(0)]() mutable {
            socket->write(body.mid(sent, piece));
            sent += piece;
            if (sent >= body.size()) {
                timer->stop();
                socket->disconnectFromHost();
            }
        });
    timer->start(10);
}
