#pragma once

// The addresses the browser reaches, whatever names them: the address given to Navigate, a
// redirect's target, an image of a page. Kept beside the HTTP module (platform/http.h), which
// reaches them, so that one rule serves every request.

class QString;
class QUrl;

namespace Platform {

// https only. Plain http on a loopback host (127.0.0.0/8, localhost, ::1) is allowed only when
// `loopbackHttp` is on, which tests do for their own server.
bool isAllowedAddress(const QUrl &url, bool loopbackHttp = false);

// localhost, 127.0.0.0/8 written as four numbers, or ::1.
bool isLoopbackHost(const QString &host);

} // namespace Platform
