#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 in the test's own process, served by its event loop.
// Each GET gets the response registered for its path (404 otherwise) and the connection closes.
// A response can stop short, to stand for a slow or broken transfer.
class HttpServer final : public QObject
{
    Q_OBJECT

public:
    enum class Delivery {
        Whole,
        StallAfter, // sends `cut` bytes of the body, then nothing until the client leaves
        CloseAfter, // sends `cut` bytes of the body, then closes: a broken transfer
        Silent, // never answers
        Trickle, // the body again and again, one byte every `cut` milliseconds, without end
        Endless, // the body again and again, as fast as the client reads, without end
        Slow, // the body whole, `cut` bytes every 10 milliseconds, then the connection closes
    };
    struct Response
    {
        int status = 200;
        QByteArray contentType = "text/html; charset=utf-8";
        QByteArray body;
        QByteArray location; // sent as the Location header when not empty
        Delivery delivery = Delivery::Whole;
        qint64 cut = 0;
    };

    HttpServer();
    ~HttpServer() override;
    Q_DISABLE_COPY_MOVE(HttpServer)

    bool listen();
    QString address(const QString &path) const; // http://127.0.0.1:port/path
    void serve(const QString &path, Response response);
    QStringList requests() const { return m_requests; } // the paths asked for, in order
    int openConnections() const { return static_cast<int>(m_sockets.size()); }

private:
    void accept();
    void read(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const QString &path);
    void pour(QTcpSocket *socket, const QByteArray &body);
    void trickle(QTcpSocket *socket, const QByteArray &body, qint64 every);
    void pace(QTcpSocket *socket, const QByteArray &body, qint64 piece);

    QTcpServer m_server;
    QHash<QString, Response> m_responses;
    QHash<QTcpSocket *, QByteArray> m_sockets; // what each connection has sent so far
    QStringList m_requests;
};
