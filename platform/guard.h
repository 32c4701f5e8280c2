#pragma once

#include <exception>
#include <functional>

#include <QString>

#include "numtext/numtext.h"
#include "platform/text.h"

namespace Platform {

// Runs one event handler. An exception ends the handler; what it already wrote stays, and the
// error display shows the message. No exception ever reaches Qt's event loop.
template <typename Handler>
void runGuarded(const std::function<void(const QString &)> &showError, Handler &&handler)
{
    try {
        handler();
    } catch (const NumText::Error &error) {
        showError(fromStd(error.message()));
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()));
    }
}

} // namespace Platform
